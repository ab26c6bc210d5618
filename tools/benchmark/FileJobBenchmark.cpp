/*
 * Puts a librarian page through five bulk file jobs in turn and prints the longest message-thread
 * task of each against a 16 ms frame. The preset files are laid out first, untimed; timeJob then
 * times the starting call and the messages after it until the table shows the expected number of
 * rows. The jobs share one processor, page and library folder, so the library is emptied before
 * each of the four that fill it.
 */
#include "FileJobBenchmark.h"
#include <cstdio>
#include <functional>
#include "BenchmarkMeasures.h"
#include "Dialogs.h"
#include "DragDescription.h"
#include "MessagePump.h"
#include "PanelLibrarian.h"
#include "PluginProcessor.h"
#include "PresetFiles.h"
#include "PresetsDisplay.h"

namespace
{
    // The labels given to timeJob spell out 2000, so they must change along with this number.
    constexpr int presetCount = 2000;
    constexpr double frameSeconds = 0.016;

    // Builds the paths without looking at the disk, "Outside 0.syx" to "Outside 1999.syx" for the
    // prefix "Outside", so they must match what PresetFiles::writeMany wrote.
    juce::StringArray pathsOf (const juce::File& folder, const juce::String& prefix)
    {
        juce::StringArray paths;

        for (int i = 0; i < presetCount; ++i)
            paths.add (folder.getChildFile (prefix + " " + juce::String (i) + ".syx").getFullPathName());

        return paths;
    }

    juce::Array<juce::File> filesOf (const juce::File& folder, const juce::String& prefix)
    {
        juce::Array<juce::File> files;

        for (const auto& path : pathsOf (folder, prefix))
            files.add (juce::File (path));

        return files;
    }

    /** The start, then the message loop until the page's jobs have ended and the table shows
        `rows`, every task timed. */
    void timeJob (const char* what, PanelLibrarian& page, int rows, const std::function<void()>& start)
    {
        auto& table = *page.presetsDisplay;
        TaskTimes tasks;
        const auto began = Clock::now();
        tasks.time (start);

        // The row count is checked too, since an idle page alone does not prove that the result is
        // on show.
        const bool ended = runMessageLoopUntil ([&]
        {
            return ! page.fileJobs.isBusy() && ! table.isListing() && table.getNumRows() == rows;
        }, 600.0, tasks);

        if (! ended)
        {
            std::printf ("%-44s did not end in 600 s (%d rows)\n", what, table.getNumRows());
            return;
        }

        // The ratio takes the busy time, not the wall time: a longest busy task of 8 ms gives
        // 0.50.
        std::printf ("%-44s %8.2f ms (busy %5.2f ms)   frame %4.1f ms   ratio %5.2f   job %6.2f s   goal: within 1\n",
                     what, tasks.longestWall * 1.0e3, tasks.longestBusy * 1.0e3, frameSeconds * 1.0e3,
                     tasks.longestBusy / frameSeconds, secondsSince (began));
    }

    // Does not descend into sub-folders, so the source folders made inside the library survive it.
    void emptyFolderOfPresets (const juce::File& folder)
    {
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.syx"))
            file.deleteFile();
    }
}

void printLibrarianFileJobCosts()
{
    PluginAudioProcessor processor;
    PanelLibrarian page (&processor);
    page.setBounds (0, 0, PanelLibrarian::designWidth, PanelLibrarian::designHeight);
    auto& table = *page.presetsDisplay;
    auto& pane = *page.presetsbrowser;
    Dialogs::setResponder ([] (const Dialogs::Request&) { return Dialogs::Answer { true, {}, {} }; });

    const auto library = processor.presetsLibraryFolder;
    // JUCE expands ~ from HOME, which main has pointed at a fresh folder, so the real user's home
    // stays untouched.
    const auto desktop = juce::File ("~/Desktop pack");
    // Below the pane's rows: the library itself.
    const auto belowTheRows = [&pane] { return juce::Point<int> (100, pane.tree->getHeight() - 5); };
    pumpMessagesFor (500);

    PresetFiles::writeMany (desktop, "Outside", presetCount);
    emptyFolderOfPresets (library);
    table.loadData (library);
    timeJob ("drop of 2000 files on the folder pane", page, presetCount,
             [&] { pane.filesDropped (pathsOf (desktop, "Outside"), 100, belowTheRows().y); });

    emptyFolderOfPresets (library);
    timeJob ("drop of 2000 files on the preset table", page, presetCount,
             [&] { table.filesDropped (pathsOf (desktop, "Outside"), 10, 10); });

    for (const bool copy : { true, false })
    {
        const auto from = library.getChildFile (copy ? "From copy" : "From move");
        PresetFiles::writeMany (from, "Inside", presetCount);
        emptyFolderOfPresets (library);
        // Described before timeJob starts, so that this preparation is not counted.
        const auto dragged = DragDescription::forPresets (filesOf (from, "Inside"));
        timeJob (copy ? "copy of 2000 presets between folders" : "move of 2000 presets between folders", page, presetCount, [&]
        {
            // The modifier state is global: it is set just for the drop and cleared again before
            // the message loop runs.
            juce::ModifierKeys::currentModifiers = copy ? juce::ModifierKeys (juce::ModifierKeys::ctrlModifier) : juce::ModifierKeys();
            pane.itemDropped ({ dragged, &table, belowTheRows() });
            juce::ModifierKeys::currentModifiers = {};
        });
    }

    const auto trashed = library.getChildFile ("From trash");
    PresetFiles::writeMany (trashed, "Trashed", presetCount);
    table.loadData (trashed);
    // The rows must have landed before the job starts, as it selects from row 0 to the last one
    // listed.
    pumpMessagesUntil ([&] { return ! table.isListing(); }, 60000);
    timeJob ("2000 presets moved to the trash", page, 0, [&]
    {
        table.table.selectRangeOfRows (0, table.getNumRows() - 1);
        table.deleteKeyPressed (0);
    });

    Dialogs::setResponder ({});
    desktop.deleteRecursively();
}
