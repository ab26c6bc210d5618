#include "PresetListingBenchmark.h"
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include "BenchmarkMeasures.h"
#include "MessagePump.h"
#include "PanelLibrarian.h"
#include "PluginProcessor.h"
#include "PresetFolderYardstick.h"
#include "PresetSelector.h"
#include "PresetsDisplay.h"
#include "SysexDumps.h"
#include "TopBarSelectors.h"

namespace
{
    constexpr int presetCount = 10000, selectorPresetCount = 50000, rounds = 5;
    constexpr double frameSeconds = 0.016;

    /** The fastest of several rounds of each, taken in turns so both meet the same load. */
    std::pair<double, double> fastestInTurns (const std::function<void()>& ours, const std::function<void()>& yardstick)
    {
        double fastestOurs = 1.0e30, fastestYardstick = 1.0e30;

        for (int round = 0; round < rounds; ++round)
        {
            auto start = Clock::now();
            ours();
            fastestOurs = std::min (fastestOurs, secondsSince (start));
            start = Clock::now();
            yardstick();
            fastestYardstick = std::min (fastestYardstick, secondsSince (start));
        }

        return { fastestOurs, fastestYardstick };
    }

    /** The change, then the message loop until its listing has landed, each message timed. */
    template <typename Lists>
    void timeUntilListed (Lists& lists, TaskTimes& longest, const std::function<void()>& change)
    {
        longest.time (change);

        if (! runMessageLoopUntil ([&] { return ! lists.isListing(); }, 60.0, longest))
        {
            std::fprintf (stderr, "listing: not landed in 60 s\n");
            std::exit (1);
        }
    }

    void requireRows (const PresetsDisplay& table, size_t expected, const char* what)
    {
        if ((size_t) table.rows.getNumRows() != expected)
        {
            std::fprintf (stderr, "%s: %d rows against %zu\n", what, table.rows.getNumRows(), expected);
            std::exit (1);
        }
    }

    void printAgainstBare (const char* what, double ours, double bare)
    {
        std::printf ("%-32s table %12.1f ms   bare walk %8.1f ms   ratio %9.2f   goal: within 2\n",
                     what, ours * 1.0e3, bare * 1.0e3, ours / bare);
    }

    void printStall (const char* what, const TaskTimes& longest)
    {
        std::printf ("%-32s %12.2f ms (busy %5.2f ms)   frame %5.1f ms   ratio %6.2f   goal: within 1\n",
                     what, longest.longestWall * 1.0e3, longest.longestBusy * 1.0e3, frameSeconds * 1.0e3,
                     longest.longestWall / frameSeconds);
    }

    void printBusyStall (const char* what, const TaskTimes& longest)
    {
        std::printf ("%-32s %12.2f ms busy (wall %5.2f ms)   frame %5.1f ms   ratio %6.2f   goal: within 1\n",
                     what, longest.longestBusy * 1.0e3, longest.longestWall * 1.0e3, frameSeconds * 1.0e3,
                     longest.longestBusy / frameSeconds);
    }

    /** Until the listing has landed, however long it takes: the listing's own time. */
    void listWaitingForIt (PresetsDisplay& table, const juce::File& folder)
    {
        table.loadData (folder);

        if (pumpMessagesUntil ([&] { return ! table.isListing(); }, 60000) < 0)
        {
            std::fprintf (stderr, "listing: not landed in 60 s\n");
            std::exit (1);
        }
    }

    /** The top bar's preset selector lists a folder of 50,000 presets on a thread of its own:
        the longest message-thread task from each ask until its items are shown, over a few
        rounds, the first one warming the file system's cache. */
    TaskTimes selectorTasksWhileListing (PluginAudioProcessor& processor, PanelLibrarian& page, const juce::File& folder)
    {
        juce::ComboBox categories;
        juce::Label categoryLabel;
        PresetSelector presets ("presets");
        TopBarSelectors selectors (processor, page, categories, categoryLabel, presets);
        processor.settingsFile->setValue ("PresetSelectorFolder", folder.getFullPathName());
        TaskTimes warming, longest;
        timeUntilListed (selectors, warming, [&] { selectors.update(); });

        for (int round = 0; round < rounds; ++round)
            timeUntilListed (selectors, longest, [&] { selectors.update(); });

        if (presets.getNumItems() != selectorPresetCount)
        {
            std::fprintf (stderr, "selector: %d items against %d presets\n", presets.getNumItems(), selectorPresetCount);
            std::exit (1);
        }

        return longest;
    }

    /** The preset table sorts its rows in memory on the message thread: the longest task of
        sorts by each column, both ways, over a folder of 50,000 presets, by that thread's own
        processor time. */
    TaskTimes tableSortTasks (PresetsDisplay& table, const juce::File& folder)
    {
        table.searchText.clear();
        listWaitingForIt (table, folder);
        requireRows (table, selectorPresetCount, "sort");
        TaskTimes longest;

        for (int round = 0; round < rounds; ++round)
            for (const auto column : { PresetsDisplay::categoryColumn, PresetsDisplay::nameColumn })
                timeUntilListed (table, longest, [&] { table.sortOrderChanged (column, round % 2 == 0); });

        return longest;
    }
}

void printPresetTableListingCosts()
{
    const auto folder = writeLibraryFolder (presetCount);
    const auto path = folder.getFullPathName().toStdString();
    PluginAudioProcessor processor;
    PanelLibrarian page (&processor);
    auto& table = *page.presetsDisplay;

    // What the page started with (the folder pane's first scan, the library's listing) is
    // done before anything is timed.
    pumpMessagesFor (500);

    // The heap the rows keep, the listing thread's arena counted in.
    const auto heapBefore = heapInUse();
    listWaitingForIt (table, folder);
    const auto heapPerPreset = (heapInUse() - heapBefore) / presetCount;

    size_t bareRows = 0;
    const auto [listing, bare] = fastestInTurns ([&] { listWaitingForIt (table, folder); },
                                                 [&] { bareRows = bareWalk (path, {}); });
    requireRows (table, bareRows, "listing");

    table.searchText = "ass";
    const auto [search, bareSearch] = fastestInTurns ([&] { listWaitingForIt (table, folder); },
                                                      [&] { bareRows = bareWalk (path, "ass"); });
    requireRows (table, bareRows, "search");

    TaskTimes whileListing, whileSearching, whileSorting;

    for (int round = 0; round < rounds; ++round)
    {
        table.searchText.clear();
        timeUntilListed (table, whileListing, [&] { table.reload(); });
        timeUntilListed (table, whileSorting, [&] { table.sortOrderChanged (PresetsDisplay::categoryColumn, round % 2 == 0); });
        table.searchText = "ass";
        timeUntilListed (table, whileSearching, [&] { table.reload(); });
    }

    printAgainstBare ("table listing, 10000 presets", listing, bare);
    printAgainstBare ("table search, 10000 presets", search, bareSearch);
    printStall ("longest stall while listing", whileListing);
    printStall ("longest stall while searching", whileSearching);
    printStall ("longest stall while sorting", whileSorting);
    std::printf ("%-32s %12.0f bytes   file %d bytes   ratio %6.2f   goal: near 1 or below\n",
                 "heap per listed preset", heapPerPreset, SysexDumps::presetDumpSize, heapPerPreset / SysexDumps::presetDumpSize);
    folder.deleteRecursively();

    const auto selectorFolder = writeLibraryFolder (selectorPresetCount);
    printStall ("top bar selector, 50000 presets", selectorTasksWhileListing (processor, page, selectorFolder));
    printBusyStall ("table sort, 50000 presets", tableSortTasks (table, selectorFolder));
    selectorFolder.deleteRecursively();
}
