#include "BankDump.h"
#include "DataFolder.h"
#include "Dialogs.h"
#include "DragDescription.h"
#include "HardwareBank.h"
#include "ListingLanded.h"
#include "MessageThreadStallWatcher.h"
#include "PanelLibrarian.h"
#include "PresetFiles.h"
#include "ProcessorFixture.h"
#include "StoredSlotMarks.h"

namespace
{
    /** The librarian page over a whole mirror of named slots and a library of presets to drop. */
    class BankDrop : public ProcessorTest
    {
    protected:
        void SetUp() override
        {
            Dialogs::setResponder ([this] (const Dialogs::Request& r) { asked.push_back (r); return Dialogs::Answer(); });
            built = build();
            const auto folder = DataFolder::hardwareBank();
            folder.createDirectory();

            for (int slot = 0; slot < BankDump::numSlots; ++slot)
                PresetFiles::write (folder, BankDump::slotFileName (slot), "Slot " + juce::String (slot));

            PresetFiles::writeMany (library(), "Dropped", HardwareBank::numSlots);
            page = std::make_unique<PanelLibrarian> (built.processor.get());
            page->setBounds (0, 0, PanelLibrarian::designWidth, PanelLibrarian::designHeight);
            ASSERT_TRUE (listingLanded (*page->presetsDisplay));
        }

        void TearDown() override
        {
            page.reset();
            Dialogs::setResponder ({});
        }

        juce::File library() const   { return built.processor->presetsLibraryFolder; }
        HardwareBank& bank()         { return *page->hardwareBank; }

        /** The description of the library's presets "Dropped first" up to "Dropped first + count - 1". */
        juce::String dragOf (int first, int count) const
        {
            juce::Array<juce::File> presets;

            for (int i = first; i < first + count; ++i)
                presets.add (library().getChildFile ("Dropped " + juce::String (i) + ".syx"));

            return DragDescription::forPresets (presets);
        }

        /** Drops through the table's own handlers onto the row, as a drag ends over it. */
        void dropOnRow (const juce::String& description, int row)
        {
            bank().table.scrollToEnsureRowIsOnscreen (row);
            const juce::DragAndDropTarget::SourceDetails details { juce::var (description), nullptr,
                                                                   { 10, bank().table.getRowPosition (row, true).getCentreY() } };
            bank().table.itemDragEnter (details);
            bank().table.itemDropped (details);
        }

        Built built;
        std::unique_ptr<PanelLibrarian> page;
        std::vector<Dialogs::Request> asked;
    };
}

// Dropping a whole bank's worth of presets from the preset table copied each one into its slot
// file on the message thread, each with a wait for the disk: 130-150 ms of that thread's own
// time here, far longer on a slow disk, with the window standing still.
TEST_F (BankDrop, AWholeBankOfPresetsIsCopiedOntoTheSlotsOffTheMessageThread)
{
    page->setCurrentFile (bank().slotFile (100));
    ASSERT_EQ (page->loadedPresetFile(), bank().slotFile (100));

    // A job the runner is still busy with holds the drop's copies back: whatever the drop
    // writes while it is held was written by the message thread.
    juce::WaitableEvent letGo;
    page->fileJobs.start ("Holding", [&letGo] (FileJobSteps&) { letGo.wait (60000); return juce::StringArray(); }, nullptr);

    MessageThreadStallWatcher watcher;
    watcher.time ([&] { dropOnRow (dragOf (0, HardwareBank::numSlots), 0); });
    EXPECT_EQ (PresetFiles::nameIn (bank().slotFile (0)), "Slot 0") << "the drop's own task copies nothing";
    letGo.signal();
    ASSERT_TRUE (watcher.runUntil ([&] { return ! page->fileJobs.isBusy(); }));
    EXPECT_LT (watcher.longestMilliseconds(), MessageThreadStallWatcher::frameBudgetMilliseconds) << "the longest message-thread task, against a frame";

    // Everything the drop did before, it still does once its copies are done.
    const auto marks = storedSlotMarks (bank());

    for (int slot = 0; slot < HardwareBank::numSlots; ++slot)
    {
        const auto dropped = "Dropped " + juce::String (slot);
        EXPECT_EQ (PresetFiles::nameIn (bank().slotFile (slot)), dropped) << slot;
        EXPECT_EQ (bank().shownPresetName (bank().rowOfSlot (slot)), dropped) << "the row shows it";
        EXPECT_TRUE (marks[(size_t) slot]) << slot;
    }

    EXPECT_EQ (bank().modifiedSlots().size(), HardwareBank::numSlots) << "the table shows every slot marked";
    EXPECT_EQ (page->loadedPresetFile(), juce::File()) << "the sound being edited is the replaced slot's old one, in no file";
    EXPECT_TRUE (asked.empty());
}

// Cancelled part-way, the drop leaves every slot it copied onto whole and marked, and every
// other slot as it was.
TEST_F (BankDrop, ADropCancelledPartWayKeepsWhatItCopiedMarked)
{
    constexpr int copiedBeforeTheCancel = 100;
    page->fileJobs.afterStep = [this] (int done) { if (done == copiedBeforeTheCancel) page->fileJobs.cancel(); };

    dropOnRow (dragOf (0, HardwareBank::numSlots), 0);
    ASSERT_GE (pumpMessagesUntil ([&] { return ! page->fileJobs.isBusy(); }), 0);

    const auto marks = storedSlotMarks (bank());

    for (int slot = 0; slot < HardwareBank::numSlots; ++slot)
    {
        const bool copied = slot < copiedBeforeTheCancel;
        EXPECT_EQ (PresetFiles::nameIn (bank().slotFile (slot)), (copied ? "Dropped " : "Slot ") + juce::String (slot)) << slot;
        EXPECT_EQ (marks[(size_t) slot], copied) << slot;
        EXPECT_EQ (bank().slotModified[(size_t) slot], copied) << slot;
    }

    EXPECT_TRUE (asked.empty()) << "a cancel is no failed copy";
}
