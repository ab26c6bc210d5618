#include <gtest/gtest.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include "Dialogs.h"
#include "DragDescription.h"
#include "FileJobRunner.h"
#include "FolderDrops.h"
#include "ListingLanded.h"
#include "MessagePump.h"
#include "MessageThreadStallWatcher.h"
#include "PanelLibrarian.h"
#include "PresetCopies.h"
#include "PresetFiles.h"
#include "PresetsDisplay.h"
#include "ProcessorFixture.h"
#include "ProgressWindow.h"
#include "SysexDumps.h"
#include "TemporaryFolder.h"
#include "TrashOrDelete.h"

namespace
{
    constexpr int manyFiles = 2000;

    /** The names of the visible entries of a folder (a writer's temporary files are hidden). */
    juce::StringArray visibleNames (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            if (! entry.getFileName().startsWithChar ('.'))
                names.add (entry.getFileName());

        names.sort (true);
        return names;
    }

    int countWithPrefix (const juce::File& folder, const juce::String& prefix)
    {
        int count = 0;

        for (const auto& name : visibleNames (folder))
            count += name.startsWith (prefix) ? 1 : 0;

        return count;
    }

    /** The preset "<prefix> n" written by PresetFiles::writeMany, whole. */
    bool isWholePreset (const juce::File& file, const juce::String& presetName)
    {
        return file.getSize() == SysexDumps::presetDumpSize && PresetFiles::nameIn (file) == presetName;
    }

    /** Every one of the `count` presets "<prefix> n.syx" lies whole in exactly one of the
        folders; each file that is not whole or lies twice is named. */
    juce::StringArray notWholeOrNotInOnePlace (const juce::String& prefix, int count, const juce::Array<juce::File>& folders)
    {
        juce::StringArray wrong;

        for (int i = 0; i < count; ++i)
        {
            const auto name = prefix + " " + juce::String (i);
            int places = 0;

            for (const auto& folder : folders)
            {
                const auto file = folder.getChildFile (name + ".syx");

                if (file.exists())
                {
                    ++places;

                    if (! isWholePreset (file, name))
                        wrong.add (file.getFullPathName() + " is not whole");
                }
            }

            if (places != 1)
                wrong.add (name + " lies in " + juce::String (places) + " places");
        }

        return wrong;
    }

    /** A job of `steps` empty steps that notes each step it takes. */
    FileJobRunner::Work countingWork (int steps, std::atomic<int>& taken)
    {
        return [steps, &taken] (FileJobSteps& progress)
        {
            progress.setTotal (steps);

            for (int i = 0; i < steps && ! progress.isCancelled(); ++i)
            {
                ++taken;
                progress.stepDone();
            }

            return juce::StringArray ("refused " + juce::String (steps));
        };
    }

    /** Holds the runner's thread once a job has reached a count of steps, until released. */
    struct StepHold
    {
        explicit StepHold (int stepToHoldAt) : holdAt (stepToHoldAt) {}

        std::function<void (int)> seam()
        {
            return [this] (int reached)
            {
                if (reached != holdAt)
                    return;

                // Marks the hold as left however the thread leaves it, let go or unwound.
                struct Leaving
                {
                    std::atomic<bool>& left;
                    ~Leaving() { left = true; }
                } leaving { left };

                held = true;
                release.wait (60000);
            };
        }

        /** Held and not left yet: the job's thread is still at its file. */
        bool holding() const   { return held && ! left; }

        const int holdAt;
        std::atomic<bool> held { false }, left { false };
        juce::WaitableEvent release;
    };

    /** A job of `steps` empty steps that refuses `refused`, notes each step it takes, and
        notes that it has returned. */
    FileJobRunner::Work notedWork (int steps, juce::StringArray refused, std::atomic<int>& taken,
                                   std::atomic<bool>* returned = nullptr)
    {
        return [steps, refused, &taken, returned] (FileJobSteps& progress)
        {
            progress.setTotal (steps);

            for (int i = 0; i < steps && ! progress.isCancelled(); ++i)
            {
                ++taken;
                progress.stepDone();
            }

            if (returned != nullptr)
                *returned = true;

            return refused;
        };
    }
}

TEST (FileJobRunner, RunsOneJobAtATimeAndTellsEachEndInTheOrderGiven)
{
    juce::Component page;
    FileJobRunner jobs (page);
    StepHold hold (3);
    jobs.afterStep = hold.seam();

    std::atomic<int> firstSteps { 0 }, secondSteps { 0 };
    juce::StringArray ends;
    jobs.start ("first", countingWork (5, firstSteps), [&] (const juce::StringArray& refused) { ends.addArray (refused); });
    jobs.start ("second", countingWork (2, secondSteps), [&] (const juce::StringArray& refused) { ends.addArray (refused); });

    ASSERT_GE (pumpMessagesUntil ([&] { return hold.held.load(); }), 0);
    EXPECT_EQ (secondSteps.load(), 0) << "the second job waits for the first";
    EXPECT_TRUE (jobs.isBusy());
    hold.release.signal();

    ASSERT_GE (pumpMessagesUntil ([&] { return ! jobs.isBusy(); }), 0);
    EXPECT_EQ (firstSteps.load(), 5);
    EXPECT_EQ (secondSteps.load(), 2);
    EXPECT_EQ (ends, juce::StringArray ({ "refused 5", "refused 2" }));
}

TEST (FileJobRunner, AJobThatOutlastsAFirstLookShowsHowFarItIsAndItsCancelStopsItAndThoseQueued)
{
    juce::Component page;
    page.setBounds (0, 0, 600, 400);
    FileJobRunner jobs (page);
    StepHold hold (3);
    jobs.afterStep = hold.seam();

    std::atomic<int> firstSteps { 0 }, secondSteps { 0 };
    int ended = 0;
    jobs.start ("Copying presets\nPlease wait", countingWork (10, firstSteps), [&] (const juce::StringArray&) { ++ended; });
    jobs.start ("queued", countingWork (10, secondSteps), [&] (const juce::StringArray&) { ++ended; });

    ASSERT_GE (pumpMessagesUntil ([&] { return hold.held.load() && jobs.progressWindow() != nullptr && jobs.progressWindow()->isVisible(); }), 0);
    auto& window = *jobs.progressWindow();
    EXPECT_EQ (window.getParentComponent(), &page);
    EXPECT_EQ (window.getBounds(), page.getLocalBounds());
    EXPECT_EQ (window.messageLabel.getText(), "Copying presets\nPlease wait");
    EXPECT_DOUBLE_EQ (window.progress, 0.3);

    window.buttonClicked (&window.cancelButton);
    EXPECT_FALSE (window.isVisible());
    hold.release.signal();

    ASSERT_GE (pumpMessagesUntil ([&] { return ! jobs.isBusy(); }), 0);
    EXPECT_EQ (firstSteps.load(), 3) << "stopped before the next step";
    EXPECT_EQ (secondSteps.load(), 0) << "a job queued behind it is cancelled too";
    EXPECT_EQ (ended, 2) << "each end is told all the same";
    EXPECT_FALSE (window.isVisible());
}

TEST (FileJobRunner, ASmallJobEndsWithoutShowingTheProgressWindow)
{
    juce::Component page;
    FileJobRunner jobs (page);
    std::atomic<int> steps { 0 };
    bool ended = false;
    jobs.start ("small", countingWork (1, steps), [&] (const juce::StringArray&) { ended = true; });

    ASSERT_GE (pumpMessagesUntil ([&] { return ended; }), 0);
    EXPECT_TRUE (jobs.progressWindow() == nullptr || ! jobs.progressWindow()->isVisible());
}

namespace
{
    /** A librarian page on a fresh data folder with a private trash, every dialog answered
        OK, and packs of presets to bring in. */
    class BulkFileWork : public ProcessorTest
    {
    protected:
        void SetUp() override
        {
            built = build();
            Dialogs::setResponder ([this] (const Dialogs::Request& request)
            {
                asked.push_back (request);
                return Dialogs::Answer { true, {}, {} };
            });
            openPage();
        }

        /** The librarian page of the processor opens (again), as the editor opens it. */
        void openPage()
        {
            page = std::make_unique<PanelLibrarian> (built.processor.get());
            page->setBounds (0, 0, PanelLibrarian::designWidth, PanelLibrarian::designHeight);
            ASSERT_TRUE (pumpMessagesUntil ([this] { return ! pane().isLoading(); }) >= 0);
            ASSERT_TRUE (listingLanded (table()));
        }

        /** The boxes that told what the jobs of a closed page did not do. */
        std::vector<juce::String> toldLeftUndone() const
        {
            std::vector<juce::String> texts;

            for (const auto& request : asked)
                if (request.kind == Dialogs::Kind::message && request.text.startsWith ("The librarian was closed before"))
                    texts.push_back (request.text);

            return texts;
        }

        void TearDown() override
        {
            page.reset();
            Dialogs::setResponder ({});
            juce::ModifierKeys::currentModifiers = {};
        }

        Presetsbrowser& pane()    { return *page->presetsbrowser; }
        PresetsDisplay& table()   { return *page->presetsDisplay; }
        juce::File library()      { return built.processor->presetsLibraryFolder; }

        juce::Point<int> belowThePanesRows()   { return { 100, pane().tree->getHeight() - 5 }; }

        static juce::StringArray pathsIn (const juce::File& folder, const juce::String& prefix, int count)
        {
            juce::StringArray paths;

            for (int i = 0; i < count; ++i)
                paths.add (folder.getChildFile (prefix + " " + juce::String (i) + ".syx").getFullPathName());

            return paths;
        }

        static juce::Array<juce::File> filesIn (const juce::File& folder, const juce::String& prefix, int count)
        {
            juce::Array<juce::File> files;

            for (const auto& path : pathsIn (folder, prefix, count))
                files.add (juce::File (path));

            return files;
        }

        /** The preset table's rows of these presets are dragged (the drag's start, a task of its own). */
        void dragPresets (const juce::Array<juce::File>& presets)   { dragged = DragDescription::forPresets (presets); }

        /** The presets dragged are dropped on the pane's empty area: into the library. */
        void dropPresetsOnThePane (bool copy)
        {
            juce::ModifierKeys::currentModifiers = copy ? juce::ModifierKeys (juce::ModifierKeys::ctrlModifier) : juce::ModifierKeys();
            pane().itemDropped ({ dragged, &table(), belowThePanesRows() });
            juce::ModifierKeys::currentModifiers = {};
        }

        void deleteAllRowsOfTheTable()
        {
            table().table.selectRangeOfRows (0, table().getNumRows() - 1);
            table().deleteKeyPressed (0);
        }

        /** A case of bulk work: made ready, started with one call, and done once `isDone`. */
        struct Case
        {
            const char* name;
            juce::String prefix;
            std::function<void (BulkFileWork&, const juce::File& from)> prepare;
            std::function<void (BulkFileWork&, const juce::File& from)> start;
            /** Where each preset must lie, once the whole job is done, and alone. */
            std::function<juce::Array<juce::File> (BulkFileWork&, const juce::File& from)> placesAtTheEnd;
            /** The preset table's rows once the work is done. */
            int rowsAtTheEnd;
        };

        static std::vector<Case> cases();

        /** Each case finds the library's own folder holding no preset of an earlier case. */
        void emptyTheLibrary()
        {
            for (const auto& file : library().findChildFiles (juce::File::findFiles, false, "*.syx"))
                file.deleteFile();
        }

        /** A case's presets written where it takes them from, made ready, and its job held at
            `hold`'s step once started; gives the folder the presets come from. */
        juce::File prepareHeld (const Case& c, StepHold& hold)
        {
            emptyTheLibrary();
            const auto outside = c.prefix.startsWith ("Outside");
            const auto source = outside ? desktop.getFolder().getChildFile (c.prefix) : library().getChildFile ("From " + c.prefix);
            PresetFiles::writeMany (source, c.prefix, manyFiles);
            c.prepare (*this, source);
            page->fileJobs.afterStep = hold.seam();
            return source;
        }

        /** A case's job, stopped by `stoppedBy` after `done` files: those stay done, nothing
            after them, and no preset is half-written or in two places; gives where they lie. */
        juce::File expectStoppedAfter (const Case& c, const juce::File& source, int done, const char* stoppedBy)
        {
            const auto ends = c.placesAtTheEnd (*this, source);
            EXPECT_EQ (countWithPrefix (ends[0], c.prefix), done) << "what was done stays done, nothing after the " << stoppedBy;

            if (c.prefix == "Copied" || c.prefix.startsWith ("Outside"))
                EXPECT_EQ (notWholeOrNotInOnePlace (c.prefix, manyFiles, { source }), juce::StringArray()) << "the sources are untouched";
            else
                EXPECT_EQ (notWholeOrNotInOnePlace (c.prefix, manyFiles, { source, ends[0] }), juce::StringArray());

            return ends[0];
        }

        TemporaryFolder dataHome { "qln52-data-", "XDG_DATA_HOME" };
        TemporaryFolder desktop { "qln52-desktop-" };
        Built built;
        std::unique_ptr<PanelLibrarian> page;
        std::vector<Dialogs::Request> asked;
        juce::var dragged;
    };

    juce::File trashFiles()   { return DesktopTrash::folder().getChildFile ("files"); }

    std::vector<BulkFileWork::Case> BulkFileWork::cases()
    {
        const auto showLibrary = [] (BulkFileWork& t, const juce::File&) { t.table().loadData (t.library()); };
        const auto intoLibrary = [] (BulkFileWork& t, const juce::File&) { return juce::Array<juce::File> { t.library() }; };

        return {
            { "files from outside dropped on the folder pane", "Outside pane", showLibrary,
              [] (BulkFileWork& t, const juce::File& from)
              {
                  t.pane().filesDropped (pathsIn (from, "Outside pane", manyFiles), 100, t.belowThePanesRows().y);
              }, intoLibrary, manyFiles },
            { "files from outside dropped on the preset table", "Outside table", showLibrary,
              [] (BulkFileWork& t, const juce::File& from) { t.table().filesDropped (pathsIn (from, "Outside table", manyFiles), 10, 10); },
              intoLibrary, manyFiles },
            { "presets moved from one folder to another", "Moved",
              [showLibrary] (BulkFileWork& t, const juce::File& from) { showLibrary (t, from); t.dragPresets (filesIn (from, "Moved", manyFiles)); },
              [] (BulkFileWork& t, const juce::File&) { t.dropPresetsOnThePane (false); }, intoLibrary, manyFiles },
            { "presets copied from one folder to another (Ctrl held)", "Copied",
              [showLibrary] (BulkFileWork& t, const juce::File& from) { showLibrary (t, from); t.dragPresets (filesIn (from, "Copied", manyFiles)); },
              [] (BulkFileWork& t, const juce::File&) { t.dropPresetsOnThePane (true); }, intoLibrary, manyFiles },
            { "presets moved to the trash", "Trashed",
              [] (BulkFileWork& t, const juce::File& from)
              {
                  t.table().loadData (from);
                  ASSERT_TRUE (listingLanded (t.table()));
                  ASSERT_EQ (t.table().getNumRows(), manyFiles);
              },
              [] (BulkFileWork& t, const juce::File&) { t.deleteAllRowsOfTheTable(); },
              [] (BulkFileWork&, const juce::File&) { return juce::Array<juce::File> { trashFiles() }; }, 0 },
        };
    }
}

// Each file was copied and synced on the message thread, one after another: 2,000 files held
// the window for seconds, and a move or a trash run of 2,000 for a fifth of a second.
TEST_F (BulkFileWork, TwoThousandFilesNeverHoldTheMessageThreadAFrame)
{
    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.name);
        emptyTheLibrary();
        const auto from = library().getChildFile ("From " + c.prefix);
        PresetFiles::writeMany (c.prefix.startsWith ("Outside") ? desktop.getFolder() : from, c.prefix, manyFiles);
        const auto source = c.prefix.startsWith ("Outside") ? desktop.getFolder() : from;
        c.prepare (*this, source);
        asked.clear();

        MessageThreadStallWatcher watcher;
        watcher.time ([&] { c.start (*this, source); });
        ASSERT_TRUE (watcher.runUntil ([&]
        {
            return countWithPrefix (c.placesAtTheEnd (*this, source)[0], c.prefix) == manyFiles
                && ! table().isListing() && table().getNumRows() == c.rowsAtTheEnd;
        }, 120000)) << countWithPrefix (c.placesAtTheEnd (*this, source)[0], c.prefix) << " stored, rows " << table().getNumRows();

        EXPECT_LT (watcher.longestMilliseconds(), MessageThreadStallWatcher::frameBudgetMilliseconds)
            << "the longest message-thread task, against a frame";
        EXPECT_EQ (asked.size(), c.prefix == "Trashed" ? 1u : 0u) << "only the delete box asks";
        ASSERT_TRUE (listingLanded (table()));
        EXPECT_EQ (table().getNumRows(), c.rowsAtTheEnd);
    }
}

TEST_F (BulkFileWork, ACancelPartWayLeavesEveryFileWholeAndInOnePlaceAndWhatWasDoneDone)
{
    constexpr int heldAt = 700;

    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.name);
        StepHold hold (heldAt);
        const auto source = prepareHeld (c, hold);

        c.start (*this, source);
        ASSERT_GE (pumpMessagesUntil ([&]
        {
            const auto* window = page->fileJobs.progressWindow();
            return hold.held.load() && window != nullptr && window->isVisible()
                && std::abs (window->progress - (double) heldAt / manyFiles) < 1.0e-9;
        }, 120000), 0);
        auto& window = *page->fileJobs.progressWindow();
        window.buttonClicked (&window.cancelButton);
        hold.release.signal();
        ASSERT_GE (pumpMessagesUntil ([&] { return ! page->fileJobs.isBusy(); }, 60000), 0);
        page->fileJobs.afterStep = nullptr;

        const auto end = expectStoppedAfter (c, source, heldAt, "cancel");

        if (c.prefix != "Trashed")
        {
            for (int i = 0; i < heldAt; ++i)
                ASSERT_TRUE (isWholePreset (end.getChildFile (c.prefix + " " + juce::String (i) + ".syx"), c.prefix + " " + juce::String (i)));
        }
    }
}

TEST_F (BulkFileWork, TheTableNeverListsAFolderWhileAJobWorksInIt)
{
    constexpr int few = 50;
    const auto from = desktop.getFolder().getChildFile ("Few");
    PresetFiles::writeMany (from, "Few", few);
    ASSERT_EQ (table().getNumRows(), 0);
    StepHold hold (few / 2);
    page->fileJobs.afterStep = hold.seam();

    table().filesDropped (pathsIn (from, "Few", few), 10, 10);
    ASSERT_GE (pumpMessagesUntil ([&] { return hold.held.load(); }), 0);
    table().reload();
    pumpMessagesFor (300);
    EXPECT_TRUE (table().isListing()) << "the listing waits for the job";
    EXPECT_EQ (table().getNumRows(), 0) << "no half-done folder is shown";

    hold.release.signal();
    ASSERT_TRUE (listingLanded (table()));
    EXPECT_EQ (table().getNumRows(), few);
}

// The editor's file followed a moved preset only once the whole job was over: a SAVE meanwhile
// wrote a new file at the old path and left the moved preset without the change.
TEST_F (BulkFileWork, TheEditorsFileFollowsItsPresetAsSoonAsAJobHasMovedIt)
{
    constexpr int few = 50;
    const auto from = library().getChildFile ("From");
    PresetFiles::writeMany (from, "Few", few);
    page->setCurrentFile (from.getChildFile ("Few 3.syx"));
    StepHold hold (few / 2);
    page->fileJobs.afterStep = hold.seam();
    dragPresets (filesIn (from, "Few", few));

    dropPresetsOnThePane (false);
    ASSERT_GE (pumpMessagesUntil ([&] { return hold.held.load(); }), 0);
    EXPECT_GE (pumpMessagesUntil ([&] { return page->currentFile == library().getChildFile ("Few 3.syx"); }), 0);
    EXPECT_EQ (page->loadedPresetFile(), library().getChildFile ("Few 3.syx")) << "still the file loaded, at its new path";

    hold.release.signal();
    ASSERT_GE (pumpMessagesUntil ([&] { return ! page->fileJobs.isBusy(); }), 0);
    EXPECT_EQ (page->currentFile, library().getChildFile ("Few 3.syx"));
}

namespace
{
    /** What one kind of file job does to the presets of `from`, run with nobody to show it. */
    struct KilledWork
    {
        const char* name;
        std::function<void (const juce::File& from, const juce::File& to, FileJobSteps&)> work;
        bool sourcesStay;
    };
}

// A process killed in the middle of a job (a host that crashes, a user who kills it) leaves no
// half-written preset under a name of its own, and no preset in two places or none.
TEST (FileJobRunner, AJobKilledPartWayLeavesEveryFileWholeAndInOnePlace)
{
    TemporaryFolder dataHome { "qln52-data-", "XDG_DATA_HOME" };
    const KilledWork kinds[] = {
        { "copied", [] (const juce::File& from, const juce::File& to, FileJobSteps& steps)
          {
              juce::StringArray paths;

              for (const auto& file : from.findChildFiles (juce::File::findFiles, false, "*.syx"))
                  paths.add (file.getFullPathName());

              FolderDrops::copyOutsideFiles (paths, to, steps);
          }, true },
        { "moved", [] (const juce::File& from, const juce::File& to, FileJobSteps& steps)
          {
              FolderDrops::movePresets (from.findChildFiles (juce::File::findFiles, false, "*.syx"), to, false, steps);
          }, false },
        { "trashed", [] (const juce::File& from, const juce::File&, FileJobSteps& steps)
          {
              steps.setTotal (manyFiles);

              for (const auto& file : from.findChildFiles (juce::File::findFiles, false, "*.syx"))
              {
                  DesktopTrash::moveToTrash (file);
                  steps.stepDone();
              }
          }, false },
    };

    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.name);
        TemporaryFolder work { "qln52-killed-" };
        const juce::File from = work / "From", to = juce::String (kind.name) == "trashed" ? trashFiles() : work / "To";
        PresetFiles::writeMany (from, "Killed", manyFiles);
        to.createDirectory();

        const pid_t child = ::fork();
        ASSERT_GE (child, 0);

        if (child == 0)
        {
            // Stops itself at the latest half-way, so the kill always lands part-way.
            FileJobSteps steps ([] (int reached) { if (reached == manyFiles / 2) ::raise (SIGSTOP); });
            kind.work (from, to, steps);
            ::_exit (0);
        }

        int status = 0;
        bool stopped = false;

        for (const auto start = juce::Time::getMillisecondCounter(); juce::Time::getMillisecondCounter() - start < 120000;)
        {
            if (::waitpid (child, &status, WNOHANG | WUNTRACED) == child)
            {
                stopped = WIFSTOPPED (status);
                break;
            }

            if (countWithPrefix (to, "Killed") >= manyFiles / 5)
                break;

            juce::Thread::sleep (1);
        }

        ::kill (child, SIGKILL);
        ::waitpid (child, &status, 0);
        ASSERT_TRUE (WIFSIGNALED (status)) << "the job had ended before the kill, stopped " << stopped;

        const auto reached = countWithPrefix (to, "Killed");
        EXPECT_GT (reached, 0);
        EXPECT_LT (reached, manyFiles);

        for (const auto& name : visibleNames (to))
            EXPECT_TRUE (isWholePreset (to.getChildFile (name), name.upToLastOccurrenceOf (".", false, false))) << name;

        if (kind.sourcesStay)
            EXPECT_EQ (notWholeOrNotInOnePlace ("Killed", manyFiles, { from }), juce::StringArray());
        else
            EXPECT_EQ (notWholeOrNotInOnePlace ("Killed", manyFiles, { from, to }), juce::StringArray());
    }
}

// Closing the editor while a job ran waited up to 10 s for its thread, and then the framework
// killed it: a kill inside a move across drives left the preset in two places. The close now
// returns at once, and the job stops between two files as Cancel stops it.
TEST_F (BulkFileWork, TheEditorsCloseDuringAJobReturnsAtOnceAndTheJobStopsBetweenTwoFilesUnkilled)
{
    constexpr int heldAt = 700;

    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.name);
        StepHold hold (heldAt);
        const auto source = prepareHeld (c, hold);
        asked.clear();

        c.start (*this, source);
        ASSERT_GE (pumpMessagesUntil ([&] { return hold.held.load(); }, 120000), 0);
        page.reset();
        EXPECT_TRUE (hold.holding()) << "the close returned while the job was still at its file";

        hold.release.signal();
        openPage();
        ASSERT_GE (pumpMessagesUntil ([&] { return toldLeftUndone().size() == 1; }, 60000), 0) << "the job ended and was told";

        const auto end = expectStoppedAfter (c, source, heldAt, "close");

        for (const auto& name : visibleNames (end))
        {
            if (name.startsWith (c.prefix))
            {
                EXPECT_TRUE (isWholePreset (end.getChildFile (name), name.upToLastOccurrenceOf (".", false, false))) << name;
            }
        }

        const juce::String what = c.prefix == "Moved" ? "Moving presets" : c.prefix == "Trashed" ? "Moving to the trash" : "Copying presets";
        EXPECT_TRUE (toldLeftUndone()[0].contains (what + ": stopped after 700 of 2000, the other 1300 were left as they were."))
            << toldLeftUndone()[0];
    }
}

// Each page had a thread of its own: two instances in one host, or an editor opened again
// while its old job still finished, worked in one folder at once.
TEST_F (BulkFileWork, TwoPagesJobsNeverRunAtOnce)
{
    struct Other
    {
        const char* name;
        bool sameInstance;
    };

    for (const auto& other : { Other { "another instance's page", false }, Other { "the page opened again", true } })
    {
        SCOPED_TRACE (other.name);
        StepHold hold (3);
        page->fileJobs.afterStep = hold.seam();
        std::atomic<int> firstSteps { 0 }, secondSteps { 0 };
        std::atomic<bool> firstReturned { false }, secondBegan { false }, firstReturnedBeforeTheSecondBegan { false };
        bool secondEnded = false;
        page->fileJobs.start ("first", notedWork (10, {}, firstSteps, &firstReturned), nullptr);
        ASSERT_GE (pumpMessagesUntil ([&] { return hold.held.load(); }), 0);

        Built otherBuilt;

        if (other.sameInstance)
            page.reset();
        else
            otherBuilt = build();

        PanelLibrarian otherPage (other.sameInstance ? built.processor.get() : otherBuilt.processor.get());
        otherPage.fileJobs.start ("second", [&] (FileJobSteps& steps)
        {
            firstReturnedBeforeTheSecondBegan = firstReturned.load();
            secondBegan = true;
            return notedWork (5, {}, secondSteps) (steps);
        }, [&] (const juce::StringArray&) { secondEnded = true; });

        // A moment in which the second job, were it free to, would begin.
        pumpMessagesUntil ([&] { return secondBegan.load(); }, 500);
        EXPECT_FALSE (secondBegan.load()) << "the second job began while the first was held";
        EXPECT_TRUE (hold.holding());

        hold.release.signal();
        ASSERT_GE (pumpMessagesUntil ([&] { return secondEnded && (page == nullptr || ! page->fileJobs.isBusy()); }, 60000), 0);
        EXPECT_TRUE (firstReturnedBeforeTheSecondBegan.load()) << "the second job waited for the first";
        EXPECT_EQ (secondSteps.load(), 5);
        EXPECT_EQ (firstSteps.load(), other.sameInstance ? 3 : 10) << "a closed page's job stops between two steps";

        if (page == nullptr)
            openPage();
    }
}

// A job cut short by the editor's close was cancelled without a word: at the next open the
// user found half a copy and was told nothing.
TEST_F (BulkFileWork, WhatAClosedPagesJobsDidNotDoIsToldAtTheNextOpenOfThatInstance)
{
    struct Told
    {
        const char* name;
        int steps, heldAt;
        juce::StringArray refused;
        bool releasedAfterTheOpen;
        juce::StringArray told;   // empty: nothing is told
    };

    const Told cases[] = {
        { "stopped part-way, with a job queued behind it", 10, 3, {}, false,
          { "first: stopped after 3 of 10, the other 7 were left as they were.", "second: not begun, nothing was changed." } },
        { "stopped part-way, ending once the next page is open", 10, 3, {}, true,
          { "first: stopped after 3 of 10, the other 7 were left as they were.", "second: not begun, nothing was changed." } },
        { "done but for what it refused, not told yet", 4, 4, { "A.syx (already there)", "B.syx" }, false,
          { "first, not done:\nA.syx (already there)\nB.syx", "second: not begun, nothing was changed." } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StepHold hold (c.heldAt);
        page->fileJobs.afterStep = hold.seam();
        std::atomic<int> firstSteps { 0 }, secondSteps { 0 };
        page->fileJobs.start ("first\nPlease wait", notedWork (c.steps, c.refused, firstSteps), nullptr);
        page->fileJobs.start ("second\nPlease wait", notedWork (c.steps, c.refused, secondSteps), nullptr);
        ASSERT_GE (pumpMessagesUntil ([&] { return hold.held.load(); }), 0);
        asked.clear();
        page.reset();

        if (! c.releasedAfterTheOpen)
        {
            hold.release.signal();

            // Another instance's page runs a job of its own after the first one: once it has
            // ended, so has that one, and nothing is told to that other page.
            auto otherBuilt = build();
            PanelLibrarian otherPage (otherBuilt.processor.get());
            bool otherEnded = false;
            std::atomic<int> otherSteps { 0 };
            otherPage.fileJobs.start ("other", notedWork (1, {}, otherSteps), [&] (const juce::StringArray&) { otherEnded = true; });
            ASSERT_GE (pumpMessagesUntil ([&] { return otherEnded; }, 60000), 0);
            deliverPostedMessages();
            EXPECT_TRUE (toldLeftUndone().empty()) << "told to another instance's page";
        }

        openPage();

        if (c.releasedAfterTheOpen)
            hold.release.signal();

        ASSERT_GE (pumpMessagesUntil ([&] { return ! toldLeftUndone().empty(); }, 60000), 0);
        ASSERT_EQ (toldLeftUndone().size(), 1u) << "one box for the whole page";
        const auto text = toldLeftUndone()[0];

        for (const auto& line : c.told)
            EXPECT_TRUE (text.contains (line)) << line << "\nin\n" << text;

        EXPECT_EQ (secondSteps.load(), 0) << "a job not begun when its page closed never begins";

        // Told once: a page opened after it tells nothing more.
        page.reset();
        openPage();
        deliverPostedMessages();
        EXPECT_EQ (toldLeftUndone().size(), 1u);
    }
}
