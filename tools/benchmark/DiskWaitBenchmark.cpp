/*
 * Times four actions that touch shared files while a helper thread holds the lock beside the file,
 * so that waiting on the disk shows up as wall time. Each round makes a processor and its editor,
 * then times a slot mark, the editor's closing, a second processor's making and the first one's
 * destruction, in that order because later steps destroy what earlier ones use. The samples of all
 * rounds are printed per action against a 16 ms frame.
 */
#include "DiskWaitBenchmark.h"
#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>
#include "AdvisoryLock.h"
#include "BenchmarkMeasures.h"
#include "DataFolder.h"
#include "DiskWriter.h"
#include "HardwareBank.h"
#include "PanelLibrarian.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "SharedSlotMarks.h"

namespace
{
    constexpr int rounds = 10;
    constexpr double frameSeconds = 0.016;
    /** How long the other program keeps the file: a slow disk's sync. */
    constexpr auto otherProgramsTurn = std::chrono::milliseconds (100);

    struct Taken
    {
        double wall = 0.0, busy = 0.0;
    };

    /** The wall and processor time of `action`, taken while another program holds the lock
        beside `sharedFile`. */
    Taken secondsWhileHeld (const juce::File& sharedFile, const std::function<void()>& action)
    {
        // Taken before the thread starts, so the action cannot begin ahead of the lock; the thread
        // only ends the hold. An action that waits it out takes about 100 ms, a ratio near 6.25,
        // with little busy time.
        auto lock = AdvisoryLock::besideFile (sharedFile, AdvisoryLock::Wait::untilHeld);
        std::thread otherProgram ([&lock]
        {
            std::this_thread::sleep_for (otherProgramsTurn);
            auto released = std::move (lock);
        });

        const auto start = Clock::now();
        const auto cpu = threadCpuSeconds();
        action();
        const Taken taken { secondsSince (start), threadCpuSeconds() - cpu };
        // The thread uses `lock` by reference, so it must end before this function returns.
        otherProgram.join();
        // Flushed after the figures are taken, so pending writes neither count here nor run into
        // the next measurement.
        DiskWriter::shared().flush();
        return taken;
    }

    /** The median and the longest wall time (with the processor time of the longest), against a frame. */
    void printAgainstAFrame (const char* what, std::vector<Taken> taken)
    {
        // Sorted by wall time, ten samples give the sixth shortest as median and the last as
        // longest; `taken` must not be empty.
        std::sort (taken.begin(), taken.end(), [] (const Taken& a, const Taken& b) { return a.wall < b.wall; });
        const auto median = taken[taken.size() / 2].wall;
        const auto& longest = taken.back();
        std::printf ("%-32s median %7.2f ms   longest %7.2f ms (busy %5.2f ms)   frame %5.1f ms   ratio %6.2f   goal: within 1\n",
                     what, median * 1.0e3, longest.wall * 1.0e3, longest.busy * 1.0e3, frameSeconds * 1.0e3, longest.wall / frameSeconds);
    }

    juce::File pluginSettings()   { return DataFolder::settingsFile (DataFolder::pluginSettingsName); }
}

void printDiskWaitCosts()
{
    std::vector<Taken> closing, making, destroying, marking;

    for (int round = 0; round < rounds; ++round)
    {
        auto first = std::make_unique<PluginAudioProcessor>();
        std::unique_ptr<juce::AudioProcessorEditor> editor (first->createEditor());
        auto& bank = *first->editor->librarianPage->hardwareBank;
        // Inverting the current mark makes every call a real change.
        marking.push_back (secondsWhileHeld (bank.sharedMarks.getFile(), [&] { bank.setSlotModified (round, ! bank.slotModified[(size_t) round]); }));
        closing.push_back (secondsWhileHeld (pluginSettings(), [&] { editor.reset(); }));

        first->settingsFile->setValue ("benchmarkRound", round);
        first->settingsFile->saveIfNeeded();
        std::unique_ptr<PluginAudioProcessor> another;
        making.push_back (secondsWhileHeld (pluginSettings(), [&] { another = std::make_unique<PluginAudioProcessor>(); }));
        // Destroyed untimed, so only `first` counts below.
        another.reset();

        first->settingsFile->setValue ("benchmarkRound", round + 1);
        first->settingsFile->saveIfNeeded();
        destroying.push_back (secondsWhileHeld (pluginSettings(), [&] { first.reset(); }));
    }

    printAgainstAFrame ("editor close (disk held)", closing);
    printAgainstAFrame ("instance made, write owed", making);
    printAgainstAFrame ("instance gone, write owed", destroying);
    printAgainstAFrame ("bank mark (disk held)", marking);
}
