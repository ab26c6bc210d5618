#include "PresetListingBenchmark.h"
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <time.h>
#include <vector>
#include "PanelLibrarian.h"
#include "PluginProcessor.h"
#include "PresetSelector.h"
#include "PresetsDisplay.h"
#include "SysexDumps.h"
#include "SysexReader.h"
#include "TopBarSelectors.h"

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace
{
    constexpr int presetCount = 10000, rounds = 5;
    constexpr double frameSeconds = 0.016;
    // The category is the high byte of the last word the summary bytes hold.
    constexpr int categoryWordAt = SysexReader::summaryBytes - 3;
    using Clock = std::chrono::steady_clock;

    double secondsSince (Clock::time_point start)   { return std::chrono::duration<double> (Clock::now() - start).count(); }

    double threadCpuSeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
    }

    /** A library folder as users keep them: presets of many names and all categories, with
        a sub-folder and a file that is no preset beside them. */
    juce::File writeLibraryFolder()
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("qln52-bench-table", "");
        folder.getChildFile ("Older").createDirectory();
        folder.getChildFile ("Read me.txt").replaceWithText ("not a preset");
        const char* words[] = { "Bass", "Brass", "Lead", "Pad", "Keys", "Sweep", "Drone", "Pluck" };

        for (int i = 0; i < presetCount; ++i)
        {
            SysexReader preset;
            const auto name = juce::String (words[i % 8]) + " " + words[(i / 8) % 8] + " " + juce::String (i);
            preset.setPresetName (name);
            preset.setPresetCategory (i % SysexReader::numCategories);
            preset.writePresetToFile (folder.getChildFile (name + ".syx"));
        }

        return folder;
    }

    struct BareRow
    {
        std::string fileName, presetName;
        int category;
    };

    std::string lowered (std::string text)
    {
        std::transform (text.begin(), text.end(), text.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
        return text;
    }

    /** The least a listing can do: walk the folder, keep the regular files with the
        extension and size of a preset, read the bytes that hold name and category, keep
        the names that hold the search text, sort by file name. */
    size_t bareWalk (const std::filesystem::path& folder, const std::string& search)
    {
        std::vector<BareRow> rows;
        std::ifstream in;

        for (const auto& entry : std::filesystem::directory_iterator (folder))
        {
            if (lowered (entry.path().extension().string()) != ".syx" || ! entry.is_regular_file()
                || entry.file_size() != (std::uintmax_t) SysexDumps::presetDumpSize)
                continue;

            unsigned char bytes[SysexReader::summaryBytes];
            in.open (entry.path(), std::ios::binary);
            const bool read = (bool) in.read (reinterpret_cast<char*> (bytes), sizeof (bytes));
            in.close();

            if (! read)
                continue;

            std::string name;

            for (int word = 0; word < SysexReader::nameLength / 2; ++word)
            {
                const int value = SysexDumps::decodeWord (bytes + SysexDumps::headerSize + 3 * word);
                name += (char) (value >> 8);
                name += (char) (value & 0xFF);
            }

            if (search.empty() || lowered (name).find (search) != std::string::npos)
                rows.push_back ({ entry.path().filename().string(), name, SysexDumps::decodeWord (bytes + categoryWordAt) >> 8 });
        }

        std::sort (rows.begin(), rows.end(), [] (const BareRow& a, const BareRow& b) { return a.fileName < b.fileName; });
        return rows.size();
    }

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

    /** The longest single piece of work the message thread did, in wall time and in its own
        processor time (the rest of a wall-time stall is the machine's other load). */
    struct LongestWork
    {
        void time (const std::function<void()>& work)
        {
            const auto start = Clock::now();
            const auto cpu = threadCpuSeconds();
            work();
            wall = std::max (wall, secondsSince (start));
            busy = std::max (busy, threadCpuSeconds() - cpu);
        }

        double wall = 0.0, busy = 0.0;
    };

    /** The change, then the message loop until its listing has landed, each message timed. */
    void timeUntilListed (PresetsDisplay& table, LongestWork& longest, const std::function<void()>& change)
    {
        longest.time (change);

        while (table.isListing())
        {
            bool dispatched = false;
            longest.time ([&] { dispatched = juce::dispatchNextMessageOnSystemQueue (true); });

            if (! dispatched)
                juce::Thread::sleep (1);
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

    void printStall (const char* what, const LongestWork& longest)
    {
        std::printf ("%-32s %12.2f ms (busy %5.2f ms)   frame %5.1f ms   ratio %6.2f   goal: within 1\n",
                     what, longest.wall * 1.0e3, longest.busy * 1.0e3, frameSeconds * 1.0e3, longest.wall / frameSeconds);
    }

    /** What the page started with (the folder pane's first scan, the library's listing) is
        done before anything is timed. */
    void settle()
    {
        const auto start = Clock::now();

        while (secondsSince (start) < 0.5)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    /** Bytes the program holds. The allocator counts the small blocks it keeps for reuse
        as held until they are merged, so they are merged first. */
    double heapInUse()
    {
        malloc_trim (0);
        return (double) mallinfo2().uordblks;
    }

    /** Until the listing has landed, however long it takes: the listing's own time. */
    void listWaitingForIt (PresetsDisplay& table, const juce::File& folder)
    {
        PresetsDisplay::listingWaitMs = 60000;
        table.loadData (folder);
        PresetsDisplay::listingWaitMs = PresetsDisplay::defaultListingWaitMs;
    }

    /** The top bar's preset selector lists the same folder all at once, on the message thread:
        the fastest of a few rounds, the first one warming the file system's cache. */
    double secondsToListInTheSelector (PluginAudioProcessor& processor, PanelLibrarian& page, const juce::File& folder)
    {
        juce::ComboBox categories;
        juce::Label categoryLabel;
        PresetSelector presets ("presets");
        TopBarSelectors selectors (processor, page, categories, categoryLabel, presets);
        processor.settingsFile->setValue ("PresetSelectorFolder", folder.getFullPathName());
        selectors.update();
        auto fastest = 1.0e9;

        for (int round = 0; round < rounds; ++round)
        {
            const auto start = Clock::now();
            selectors.update();
            fastest = std::min (fastest, secondsSince (start));
        }

        if (presets.getNumItems() != presetCount)
        {
            std::fprintf (stderr, "selector: %d items against %d presets\n", presets.getNumItems(), presetCount);
            std::exit (1);
        }

        return fastest;
    }
}

void printPresetTableListingCosts()
{
    const auto folder = writeLibraryFolder();
    const auto path = folder.getFullPathName().toStdString();
    PluginAudioProcessor processor;
    PanelLibrarian page (&processor);
    auto& table = *page.presetsDisplay;
    settle();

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

    LongestWork whileListing, whileSearching, whileSorting;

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
    std::printf ("%-32s %12.1f ms      goal: within a %.0f ms frame\n", "top bar selector, 10000 presets",
                 secondsToListInTheSelector (processor, page, folder) * 1000.0, frameSeconds * 1000.0);

    folder.deleteRecursively();
}
