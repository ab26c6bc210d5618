#include "ChooserListingBenchmark.h"
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include "BenchmarkMeasures.h"
#include "DesktopChooserPrograms.h"
#include "Dialogs.h"
#include "FileChooserPanel.h"

namespace
{
    constexpr int entryCount = 100000, rounds = 3;
    constexpr double frameSeconds = 0.016;

    FileChooserPanel* shownChooser()
    {
        auto* window = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
        return window != nullptr ? dynamic_cast<FileChooserPanel*> (window->getContentComponent()) : nullptr;
    }

    /** A folder of `entryCount` empty preset files in `root`. */
    juce::File writeEntries (const juce::File& root)
    {
        const auto folder = root.getChildFile ("Big");
        folder.createDirectory();

        for (int i = 0; i < entryCount; ++i)
        {
            const auto name = folder.getChildFile ("Bank " + juce::String (i).paddedLeft ('0', 6) + ".syx").getFullPathName();
            ::close (::open (name.toRawUTF8(), O_CREAT | O_WRONLY, 0600));
        }

        return folder;
    }

    /** Runs the message loop for a while, each message timed. */
    void timeFor (double seconds, TaskTimes& tasks)
    {
        const auto start = Clock::now();
        runMessageLoopUntil ([&start, seconds] { return secondsSince (start) > seconds; }, seconds + 1.0, tasks);
    }

    /** Shows a chooser on `folder` through the dialog layer, as the editor does, and runs the
        message loop until it has shown and drawn the folder's listing, then closes it, each
        message timed. */
    void timeShowingAndClosing (const juce::File& folder, size_t expectedRows, TaskTimes& showing, TaskTimes& closing)
    {
        showing.time ([&] { Dialogs::chooseFileToOpen ("Open bank", folder, "*.syx", [] (const juce::File&) {}); });

        if (shownChooser() == nullptr
            || ! runMessageLoopUntil ([] { return ! shownChooser()->isListing(); }, 60.0, showing)
            || shownChooser()->getRows().getRows().size() != expectedRows)
        {
            std::fprintf (stderr, "chooser listing: not shown in 60 s\n");
            std::exit (1);
        }

        timeFor (0.2, showing);
        closing.time ([] { shownChooser()->getTopLevelComponent()->exitModalState (0); });
        timeFor (0.2, closing);
    }

    void printStall (const char* what, const TaskTimes& tasks)
    {
        std::printf ("%-32s %12.2f ms (busy %5.2f ms)   frame %5.1f ms   ratio %6.2f   goal: within 1\n",
                     what, tasks.longestWall * 1.0e3, tasks.longestBusy * 1.0e3, frameSeconds * 1.0e3, tasks.longestWall / frameSeconds);
    }
}

void printChooserListingCost()
{
    if (DesktopChooserPrograms::anyInstalled())
        return (void) std::printf ("chooser: a desktop chooser is installed, so the program's own one is not timed\n");

    const auto root = juce::File::createTempFile ("-chooser-benchmark");
    const auto folder = writeEntries (root);
    const auto empty = root.getChildFile ("Empty");
    empty.createDirectory();

    // The first chooser of the process (the editor has drawn the fonts already) does what
    // only a first one does, such as finding out whether a desktop chooser is installed.
    TaskTimes firstShowing, firstClosing, showing, closing;
    timeShowingAndClosing (empty, 1, firstShowing, firstClosing);

    for (int round = 0; round < rounds; ++round)
        timeShowingAndClosing (folder, (size_t) entryCount + 1, showing, closing);

    printStall ("first chooser of the process", firstShowing);
    printStall ("  (closing it)", firstClosing);
    printStall ("chooser listing of 100,000 entries", showing);
    printStall ("  (closing it)", closing);
    root.deleteRecursively();
}
