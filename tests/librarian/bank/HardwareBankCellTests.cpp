#include <unistd.h>
#include "BankDump.h"
#include "Dialogs.h"
#include "DragDescription.h"
#include "HardwareBank.h"
#include "HardwareBankScrollIfNeeded.h"
#include "HardwareBankValueCustomComponent.h"
#include "KeyboardInput.h"
#include "MessagePump.h"
#include "PointerInput.h"
#include "PresetFiles.h"
#include "ProcessorFixture.h"
#include "StoredSlotMarks.h"

namespace
{
    /** Stands in for the librarian page: knows the loaded file, counts AUTO SEND runs and runs
        file jobs as the page does. */
    struct PageStandIn : HardwareBank::Listener
    {
        void bankSlotBecameActive (int) override     {}
        // An empty File means the editor's sound belongs to no file. A test that drops a preset
        // onto the loaded slot checks for this value afterwards.
        void soundIsInNoFile() override              { loaded = juce::File(); }
        void soundMovedToSlot (int) override         {}
        void bankSlotsNeedSending() override         { ++autoSyncs; }
        juce::File presetFileLoaded() const override { return loaded; }
        void bankPresetNamesChanged() override       { ++nameChanges; }
        // The work may still be running when this returns, so a test that needs its result waits
        // until jobs is no longer busy, which jobsEnded() does.
        void runFileJob (const juce::String& message, FileJobRunner::Work work, FileJobRunner::Ended ended) override
        {
            jobs.start (message, std::move (work), std::move (ended));
        }

        juce::File loaded;
        int autoSyncs = 0, nameChanges = 0;
        // Must stay above jobs, which takes a reference to it. Members are built in this order and
        // destroyed in reverse, so the component outlives the runner.
        juce::Component page;
        FileJobRunner jobs { page };
    };

    // A file that cannot be read gives an empty block.
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    // Builds one undragged click at the component's origin, so that cellClicked() can be called
    // directly with chosen modifier keys and no real pointer.
    juce::MouseEvent clickWith (juce::Component& on, juce::ModifierKeys mods)
    {
        return { juce::Desktop::getInstance().getMainMouseSource(), {}, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &on, &on, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false };
    }

    // Tells whether the component itself takes clicks. JUCE hands back the setting for its
    // children in the same call, and that half is dropped.
    bool takesClicks (const juce::Component& c)
    {
        bool self = false, children = false;
        c.getInterceptsMouseClicks (self, children);
        return self;
    }

    /** Root ignores permission bits, so there the file is locked with the immutable flag. */
    bool lockFile (const juce::File& file, bool locked)
    {
        // chattr ends with an error on a file system without the immutable flag. That makes the
        // result false, and the caller can skip its test.
        if (geteuid() == 0)
            return std::system ((juce::String ("chattr ") + (locked ? "+i " : "-i ") + file.getFullPathName().quoted()
                                 + " 2>/dev/null").toRawUTF8()) == 0;

        // For other users the folder is locked rather than the file: without write permission on
        // it, no file can be created, renamed or replaced there. This holds for every slot in the
        // folder until the call is made again with false.
        return file.getParentDirectory().setReadOnly (locked);
    }
}

/** A bank of 256 named slots on a table at its design size, answering every box. */
class BankTable : public ProcessorTest
{
protected:
    void SetUp() override
    {
        // Set before anything is built, so a box raised during construction is recorded too. Each
        // request gets a default Answer and nothing waits for a user.
        Dialogs::setResponder ([this] (const Dialogs::Request& r) { asked.push_back (r); return Dialogs::Answer(); });
        built = build();
        folder = DataFolder::hardwareBank();
        folder.createDirectory();

        // Each name carries its slot number, so a test can tell where a preset came from after a
        // copy or swap. Slot 7 has an empty name to cover the case of a preset without one.
        for (int slot = 0; slot < BankDump::numSlots; ++slot)
            PresetFiles::write (folder, BankDump::slotFileName (slot), slot == 7 ? juce::String() : "Slot " + juce::String (slot));

        // The files have to exist first: most tests use the bank's rows straight away, without
        // calling reloadFolder().
        makeBank();
    }

    // The bank goes first, while the processor and page it was given are still alive. The
    // responder captures this fixture, so it must be removed before the fixture is destroyed.
    void TearDown() override
    {
        bank.reset();
        Dialogs::setResponder ({});
    }

    void makeBank()
    {
        // Without this reset the new bank would be constructed while the old one still existed,
        // because the assignment destroys the old one last. A test that plays a restart needs the
        // old bank gone first.
        bank.reset();
        bank = std::make_unique<HardwareBank> (built.processor.get(), &page);
        // The table needs a real size before it has visible rows and cell components. The pixel
        // positions used by the drag tests also rely on it.
        bank->setBounds (0, 0, 480, 602);
        bank->table.updateContent();
    }

    // A JUCE table keeps components only for the rows in view, so the row is scrolled in first.
    // Those components are reused for other rows, so fetch the cell again after scrolling instead
    // of keeping the pointer. The result is null if there is no cell of this type.
    HardwareBank::ValueCustomComponent* cell (int row, int column)
    {
        bank->table.scrollToEnsureRowIsOnscreen (row);
        return dynamic_cast<HardwareBank::ValueCustomComponent*> (bank->table.getCellComponent (column, row));
    }

    /** Alt-click opens the cell's editor; the text is typed and the key pressed there. */
    void typeIntoCell (int row, const juce::String& text, const juce::KeyPress& key)
    {
        auto* c = cell (row, 2);
        ASSERT_NE (c, nullptr);
        bank->cellClicked (row, 2, clickWith (*c, juce::ModifierKeys::altModifier));
        ASSERT_TRUE (c->isEditing());
        auto* editor = c->label.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        // The text goes into the open editor, not the label, so the key that follows decides
        // whether it is taken over or thrown away.
        editor->setText (text, false);
        editor->keyPressed (key);
        closesItsEditor (c);
    }

    /** The field hands its key to the label through a message of its own. */
    void closesItsEditor (HardwareBank::ValueCustomComponent* c)
    {
        // A finished rename may refresh the table and delete the cell. The safe pointer then turns
        // null, which counts as closed, where a plain pointer would dangle.
        const juce::Component::SafePointer<HardwareBank::ValueCustomComponent> editedCell (c);
        ASSERT_GE (pumpMessagesUntil ([&] { return editedCell == nullptr || ! editedCell->isEditing(); }), 0);
    }

    juce::DragAndDropTarget::SourceDetails dragAt (const juce::String& description, int y)
    {
        // There is no source component, so the table has only the description and the position to
        // go by. x is fixed because only y picks the row.
        return { juce::var (description), nullptr, { 10, y } };
    }

    /** Drops through the table's own handlers onto the row, as a drag ends over it. */
    void dropOnRow (const juce::String& description, int row)
    {
        bank->table.scrollToEnsureRowIsOnscreen (row);
        // The row position is taken relative to the table, as the drag handlers expect, which is
        // why the row must be scrolled into view first. Its centre keeps clear of the border with
        // the next row.
        const int y = bank->table.getRowPosition (row, true).getCentreY();
        bank->table.itemDragEnter (dragAt (description, y));
        bank->table.itemDragMove (dragAt (description, y));
        bank->table.itemDropped (dragAt (description, y));
        jobsEnded();
    }

    /** The file work a drop handed over has ended, and its end has been told. */
    void jobsEnded()
    {
        ASSERT_GE (pumpMessagesUntil ([this] { return ! page.jobs.isBusy(); }), 0);
    }

    // Counts since the start of the test, or since asked was last cleared. Other kinds of dialog
    // are left out.
    int messageBoxes() const
    {
        return (int) std::count_if (asked.begin(), asked.end(), [] (const auto& r) { return r.kind == Dialogs::Kind::message; });
    }

    Built built;
    juce::File folder;
    PageStandIn page;
    // Declared after built and page, to which it is given pointers, so it would also be destroyed
    // before them.
    std::unique_ptr<HardwareBank> bank;
    std::vector<Dialogs::Request> asked;
};

TEST_F (BankTable, CellsShowTheSlotLabelAndNameAmberWhenLoadedAndItalicWhenModified)
{
    // The loaded file and the flag are set before the reload, so the cells are checked against
    // both.
    page.loaded = bank->slotFile (3);
    bank->setSlotModified (5, true);
    bank->reloadFolder();

    struct Case { int row, column; const char* text; bool amber, italic; };
    // Labels count 16 presets to a bank, both numbers starting at one. Slot 17 is 1 * 16 + 1, so
    // it shows B02-P02, and slot 255 is 15 * 16 + 15, so it shows B16-P16. Row 5 is checked in the
    // label column to show that italics are not limited to the name.
    const Case cases[] = {
        { 0,   1, "B01-P01",   false, false },
        { 0,   2, "Slot 0",    false, false },
        { 3,   2, "Slot 3",    true,  false },
        { 5,   1, "B01-P06",   false, true },
        { 7,   2, "(no name)", false, false },
        { 17,  1, "B02-P02",   false, false },
        { 255, 1, "B16-P16",   false, false },
        { 255, 2, "Slot 255",  false, false },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.text);
        auto* c = cell (k.row, k.column);
        ASSERT_NE (c, nullptr);
        EXPECT_EQ (c->label.getText(), k.text);
        EXPECT_EQ (c->label.findColour (juce::Label::textColourId), k.amber ? juce::Colour (175, 128, 9) : juce::Colour (140, 140, 140));
        EXPECT_EQ (c->label.getFont().getTypefaceName(), (k.italic ? bank->italicFont : bank->cellFont).getTypefaceName());
        EXPECT_FLOAT_EQ (c->label.getFont().getHeight(), k.italic ? 17.0f : 14.0f);
        EXPECT_FALSE (takesClicks (*c)) << "clicks reach the row";
    }

    EXPECT_EQ (bank->table.getCellComponent (3, 0), nullptr) << "only the two columns have cells";
}

TEST_F (BankTable, RenameInPlaceChangesTheNameInsideTheSlotFileOnly)
{
    struct Case { const char* typed; juce::KeyPress key; const char* nameAfter; bool flagged; int autoSyncs; };
    // Return with an empty field keeps the old name but still marks the slot and asks for a send.
    // Escape does neither.
    const Case cases[] = {
        { "Warm Pad",  juce::KeyPress (juce::KeyPress::returnKey), "Warm Pad", true,  1 },
        { "Abandoned", juce::KeyPress (juce::KeyPress::escapeKey), "Slot 20",  false, 0 },
        { "",          juce::KeyPress (juce::KeyPress::returnKey), "Slot 20",  true,  1 },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.typed);
        // All cases use slot 20, so its file, flag and send count are put back before each one.
        PresetFiles::write (folder, "020.syx", "Slot 20");
        bank->clearSlotsModified ({ 20 });
        bank->reloadFolder();
        page.autoSyncs = 0;
        // This count leaves hidden files out, while the one after the rename includes them, so a
        // hidden leftover from the write would break the match too.
        const auto before = juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles | juce::File::ignoreHiddenFiles);
        const int filesBefore = (int) std::distance (juce::begin (before), juce::end (before));

        typeIntoCell (20, k.typed, k.key);

        EXPECT_EQ (PresetFiles::nameIn (bank->slotFile (20)), k.nameAfter);
        EXPECT_EQ (bank->slotFile (20).getSize(), 756);
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), filesBefore) << "the slot keeps its file name";
        EXPECT_EQ (bank->slotModified[20], k.flagged);
        EXPECT_EQ (storedSlotMarks (*bank)[20], k.flagged) << "stored at once";
        EXPECT_EQ (page.autoSyncs, k.autoSyncs);
        EXPECT_FALSE (cell (20, 2)->isEditing());
        EXPECT_EQ (cell (20, 2)->label.getText(), k.nameAfter);
    }

    EXPECT_EQ (messageBoxes(), 0);
}

TEST_F (BankTable, RenamingTheLoadedSlotWritesTheEditorsSoundUnderTheNewName)
{
    // The processor and the page are told separately: the bank learns which file is loaded from
    // the page's presetFileLoaded(), not from this call.
    built.processor->loadPreset (bank->slotFile (9), false);
    page.loaded = bank->slotFile (9);
    // The change exists only in the processor's memory. Finding 4321 in the file later proves that
    // the rename wrote the editor's sound.
    built.processor->editCurrentPreset ([] (SysexReader& preset) { preset.preset[125] = 4321; });

    typeIntoCell (9, "Edited Nine", juce::KeyPress (juce::KeyPress::returnKey));

    const SysexReader written (bank->slotFile (9));
    EXPECT_EQ (written.getPresetName(), "Edited Nine");
    EXPECT_EQ (written.preset[125], 4321) << "the sound as edited, not the slot's old contents";
    EXPECT_EQ (built.processor->copyOfCurrentPreset().getPresetName(), "Edited Nine");
    EXPECT_TRUE (bank->slotModified[9]);
    EXPECT_GT (page.nameChanges, 0) << "the editor's selectors follow the new name";
}

TEST_F (BankTable, ARenameThatCannotBeWrittenIsReportedAndChangesNothing)
{
    // The slot that is loaded in the editor is renamed from the processor's copy, any other from
    // its own file, so the failure is tried on both.
    for (const bool loadedSlot : { false, true })
    {
        SCOPED_TRACE (loadedSlot ? "loaded slot" : "other slot");
        const auto file = bank->slotFile (30);
        page.loaded = loadedSlot ? file : juce::File();

        if (loadedSlot)
            built.processor->loadPreset (file, false);

        const auto before = bytesOf (file);
        // Cleared so that messageBoxes() counts this case alone.
        asked.clear();
        page.autoSyncs = 0;

        if (! lockFile (file, true))
            GTEST_SKIP() << "this file system cannot lock a file";

        typeIntoCell (30, "Never Written", juce::KeyPress (juce::KeyPress::returnKey));
        // Unlocked before the checks, because a failing ASSERT leaves the test at once and would
        // leave the lock behind.
        lockFile (file, false);

        EXPECT_EQ (bytesOf (file), before);
        EXPECT_FALSE (bank->slotModified[30]);
        EXPECT_EQ (page.autoSyncs, 0);
        ASSERT_EQ (messageBoxes(), 1);
        EXPECT_EQ (asked.back().title, "Error");
        EXPECT_EQ (cell (30, 2)->label.getText(), "Slot 30") << "the old name shows again";

        if (loadedSlot)
        {
            EXPECT_EQ (built.processor->copyOfCurrentPreset().getPresetName(), "Slot 30");
        }
    }
}

// The rename put a new name on what the failed read left, wrote it into the slot and sent it:
// the instrument's own sound in that slot was replaced.
TEST_F (BankTable, ARenameOfASlotFileThatHoldsNoPresetIsRefusedBeforeAnythingIsWrittenOrSent)
{
    const auto file = bank->slotFile (40);
    auto dump = bytesOf (file);
    // Data bytes inside a MIDI SysEx message must be below 0x80, so this single byte spoils the
    // preset while the file keeps its name and size.
    static_cast<juce::uint8*> (dump.getData())[500] = 0x80;
    ASSERT_TRUE (file.replaceWithData (dump.getData(), dump.getSize()));
    bank->reloadFolder();
    ASSERT_EQ (bank->rowOfSlot (40), 40) << "still listed";

    typeIntoCell (40, "Renamed", juce::KeyPress (juce::KeyPress::returnKey));

    EXPECT_EQ (bytesOf (file), dump);
    EXPECT_FALSE (bank->slotModified[40]);
    EXPECT_EQ (page.autoSyncs, 0) << "nothing sent";
    ASSERT_EQ (messageBoxes(), 1);
    EXPECT_EQ (asked.back().title, "Error");
    EXPECT_EQ (asked.back().text, "040.syx is not a valid preset and was not renamed.");
}

TEST_F (BankTable, ThePopupClickOffersRenameAndSelectingAnotherRowClosesTheEditor)
{
    auto* c = cell (40, 1);
    bank->enterEditing (c);
    ASSERT_TRUE (c->isEditing());
    c->label.getCurrentTextEditor()->setText ("From the label column", false);

    // Selecting another row throws the typed text away: the file still holds "Slot 40" afterwards.
    bank->table.selectRow (41);
    EXPECT_FALSE (c->isEditing());
    EXPECT_EQ (PresetFiles::nameIn (bank->slotFile (40)), "Slot 40");

    // While the editor is open the cell keeps clicks from the row, from the moment it opens:
    // a quick click into the text must not reach the row and close the editor.
    bank->enterEditing (c);
    EXPECT_TRUE (takesClicks (*c)) << "at once, not a timer tick later";
    // The cell's look catches up on a tick of its own, which must leave the clicks with the
    // open editor.
    c->timerCallback();
    EXPECT_TRUE (takesClicks (*c)) << "after a tick of the cell's timer";
    c->label.getCurrentTextEditor()->setText ("Named From Label", false);
    c->label.getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    closesItsEditor (c);
    EXPECT_EQ (PresetFiles::nameIn (bank->slotFile (40)), "Named From Label") << "either column renames the preset";
    // The text was typed into the label column, yet that cell goes back to showing the position.
    // Slot 40 is 2 * 16 + 8, hence B03-P09.
    EXPECT_EQ (cell (40, 1)->label.getText(), "B03-P09");
    EXPECT_FALSE (takesClicks (*cell (40, 1)));
}

TEST_F (BankTable, AnOpenRenameKeepsTheKeysWhenTheFocusComesBackToTheTable)
{
    // Gives the bank a native window of its own. Without one getPeer() would be null and no
    // component could hold the keyboard focus.
    bank->addToDesktop (0);
    bank->setVisible (true);
    bank->table.selectRow (40);
    auto* c = cell (40, 2);
    // A real right-click: it also decides which component holds the focus when the menu opens.
    PointerInput::click (*c, juce::ModifierKeys::rightButtonModifier);

    // The menu's window takes the focus, Rename is chosen (which closes the menu before its
    // item acts), the bank's window gets it back.
    auto* peer = bank->getPeer();
    peer->handleFocusLoss();
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the right-click opened the cell's menu";
    bank->enterEditing (c);
    peer->handleFocusGain();

    ASSERT_TRUE (c->isEditing());
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), c->label.getCurrentTextEditor());
    KeyboardInput::press (KeyboardInput::selectAll);
    // Row 40 was selected above, so the count stays at one only if the table did not act on the
    // keys itself.
    EXPECT_EQ (bank->table.getNumSelectedRows(), 1) << "Ctrl+A selects the field's text, not the rows";
    KeyboardInput::type ("Typed Name");
    KeyboardInput::press (KeyboardInput::returnKey);
    closesItsEditor (c);
    // The exact match also shows that the typed text replaced the selected old name instead of
    // being added to it.
    EXPECT_EQ (PresetFiles::nameIn (bank->slotFile (40)), "Typed Name");
}

TEST_F (BankTable, PresetRowsDroppedOnTheBankAreCopiedOntoConsecutiveSlots)
{
    const auto library = built.processor->presetsLibraryFolder;
    const auto lead = PresetFiles::write (library, "Lead.syx", "Lead");
    const auto bass = PresetFiles::write (library, "Bass Line.syx", "Bass Line");
    const auto keys = PresetFiles::write (library.getChildFile ("Sub folder"), "Keys.syx", "Keys");
    // Each path is wrapped in quotes because it may contain spaces, and spaces also separate the
    // entries.
    const auto token = [] (const juce::File& f) { return "\"PresetsDisplay:" + f.getFullPathName() + "\""; };

    // Three rows onto row 254: the first two land on 254 and 255, the third is skipped quietly.
    dropOnRow (token (lead) + " " + token (bass) + " " + token (keys), 254);
    EXPECT_EQ (bytesOf (bank->slotFile (254)), bytesOf (lead));
    EXPECT_EQ (bytesOf (bank->slotFile (255)), bytesOf (bass));
    EXPECT_TRUE (bank->slotModified[254] && bank->slotModified[255]);
    EXPECT_EQ (PresetFiles::nameIn (bank->slotFile (253)), "Slot 253");
    EXPECT_EQ (messageBoxes(), 0);
    // One send request for the whole drop, not one for each copied preset.
    EXPECT_EQ (page.autoSyncs, 1);
    EXPECT_EQ (cell (254, 2)->label.getText(), "Lead");
    EXPECT_FALSE (bank->scrollIfNeeded->isTimerRunning()) << "a drop ends the edge scrolling";

    // A row that cannot be copied is reported once and keeps its place: the next goes two on.
    page.autoSyncs = 0;
    dropOnRow (token (lead) + " " + token (library.getChildFile ("Gone.syx")) + " " + token (keys), 60);
    EXPECT_EQ (bytesOf (bank->slotFile (60)), bytesOf (lead));
    EXPECT_EQ (PresetFiles::nameIn (bank->slotFile (61)), "Slot 61");
    EXPECT_FALSE (bank->slotModified[61]);
    EXPECT_EQ (bytesOf (bank->slotFile (62)), bytesOf (keys));
    // The first drop raised no box, so this one belongs to the second drop.
    ASSERT_EQ (messageBoxes(), 1);
    EXPECT_EQ (asked.back().title, "Error");
    EXPECT_EQ (asked.back().text, "Couldn't copy file.\n\nPlease click the GET button to have the library synced with your "
                                  "Quillatern 52, then try again.");
    EXPECT_EQ (page.autoSyncs, 1);

    // A drop onto the loaded slot leaves the editor's sound as it was, tied to no file: saved
    // into the slot, it would undo the drop.
    bank->loadHardwarePreset (100);
    page.loaded = bank->slotFile (100);
    ASSERT_EQ (built.processor->copyOfCurrentPreset().getPresetName(), "Slot 100");
    dropOnRow (token (bass), 100);
    EXPECT_EQ (bytesOf (bank->slotFile (100)), bytesOf (bass));
    EXPECT_EQ (built.processor->copyOfCurrentPreset().getPresetName(), "Slot 100");
    // The bank got here through soundIsInNoFile(), the one listener call that empties this field.
    EXPECT_EQ (page.loaded, juce::File());

    // Files dragged in from the desktop change nothing.
    const auto slot0 = bytesOf (bank->slotFile (0));
    bank->table.filesDropped ({ lead.getFullPathName() }, 10, 10);
    EXPECT_EQ (bytesOf (bank->slotFile (0)), slot0);
}

TEST_F (BankTable, PresetsWithAQuoteInTheirPathLandEachOnItsOwnSlot)
{
    const auto library = built.processor->presetsLibraryFolder;
    const auto quotedName = PresetFiles::write (library, "Say \"hi\".syx", "Say hi");
    const auto plain = PresetFiles::write (library, "Lead.syx", "Lead");
    library.getChildFile ("The \"Best\" Pads").createDirectory();
    const auto inQuotedFolder = PresetFiles::write (library.getChildFile ("The \"Best\" Pads"), "Pad.syx", "Pad");
    const auto last = PresetFiles::write (library, "Bass.syx", "Bass");

    // Quotes also delimit the entries of a drag description. If one inside a path were taken for a
    // delimiter, the presets after it would be lost or land on the wrong slots, so plain paths are
    // mixed in between.
    dropOnRow (DragDescription::forPresets ({ quotedName, plain, inQuotedFolder, last }), 20);

    EXPECT_EQ (bytesOf (bank->slotFile (20)), bytesOf (quotedName));
    EXPECT_EQ (bytesOf (bank->slotFile (21)), bytesOf (plain));
    EXPECT_EQ (bytesOf (bank->slotFile (22)), bytesOf (inQuotedFolder));
    EXPECT_EQ (bytesOf (bank->slotFile (23)), bytesOf (last));
    // The slot after the last preset is untouched, so the description was read as exactly four
    // entries.
    EXPECT_EQ (PresetFiles::nameIn (bank->slotFile (24)), "Slot 24");
    EXPECT_EQ (messageBoxes(), 0);
}

TEST_F (BankTable, APresetDropBelowTheLastRowCopiesNothing)
{
    // Leaves ten rows. At 20 pixels each they cover about 200 pixels, so the drop at y 400 falls
    // on the empty part of the table.
    for (int slot = 10; slot < BankDump::numSlots; ++slot)
        bank->slotFile (slot).deleteFile();

    bank->reloadFolder();
    ASSERT_EQ (bank->getNumRows(), 10);
    const auto lead = PresetFiles::write (built.processor->presetsLibraryFolder, "Lead.syx", "Lead");
    // Two entries, so that one box for the drop can be told from one box for each preset.
    const auto description = "\"PresetsDisplay:" + lead.getFullPathName() + "\" \"PresetsDisplay:" + lead.getFullPathName() + "\"";

    // The handlers are called directly because dropOnRow() aims at an existing row and could not
    // reach the space below.
    bank->table.itemDragEnter (dragAt (description, 400));
    bank->table.itemDropped (dragAt (description, 400));
    jobsEnded();

    EXPECT_EQ (messageBoxes(), 1) << "one box for the whole drop";
    EXPECT_TRUE (bank->modifiedSlots().isEmpty());

    for (int slot = 0; slot < 10; ++slot)
        EXPECT_EQ (PresetFiles::nameIn (bank->slotFile (slot)), slot == 7 ? juce::String() : "Slot " + juce::String (slot));
}

TEST_F (BankTable, BankRowsDroppedThroughTheTableSwapRangeForRange)
{
    dropOnRow ("HardwareBank5 HardwareBank6 HardwareBank7", 2);

    // Slots 5 to 7 trade places with 2 to 4 in order: 5 with 2, 6 with 3, 7 with 4. Slot 4
    // therefore ends up with the empty name that slot 7 had. All six files change, so all six are
    // flagged.
    for (const auto& [slot, name] : { std::pair { 2, "Slot 5" }, { 3, "Slot 6" }, { 4, "" }, { 5, "Slot 2" }, { 6, "Slot 3" }, { 7, "Slot 4" } })
    {
        EXPECT_EQ (PresetFiles::nameIn (bank->slotFile (slot)), juce::String (name)) << slot;
        EXPECT_TRUE (bank->slotModified[(size_t) slot]) << slot;
    }

    EXPECT_EQ (page.autoSyncs, 1);
}

TEST_F (BankTable, DraggingNearAnEdgeScrollsRowByRowFasterAndFaster)
{
    auto& table = bank->table;
    auto& scroll = *bank->scrollIfNeeded;
    const auto topRow = [&] { return table.getRowContainingPosition (0, 0); };
    // Rows are 20 pixels high, so this puts row 100 at the top, with room to scroll in both
    // directions.
    table.getViewport()->setViewPosition (0, 100 * 20);
    const int start = topRow();
    ASSERT_NEAR (start, 100, 1);

    table.itemDragEnter (dragAt ("HardwareBank0", 5));
    EXPECT_TRUE (scroll.isTimerRunning());
    EXPECT_EQ (scroll.getTimerInterval(), 200);

    struct Tick { int top, interval; };
    std::vector<Tick> ticks;

    for (int i = 0; i < 16; ++i)
    {
        // The ticks are called by hand. No messages are pumped here, so the real timer adds none
        // of its own and the row count is exact.
        scroll.timerCallback();
        ticks.push_back ({ topRow(), scroll.getTimerInterval() });
    }

    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ (ticks[(size_t) i].top, start - 1 - i) << "one row a tick, tick " << i;
        // The eighth tick (i = 7) shortens the interval from 200 to 100 ms and the fifteenth (i =
        // 14) to 50 ms. Each tick still moves one row, so the speed comes from the interval alone:
        // from row 100 the sixteen ticks end at row 84.
        EXPECT_EQ (ticks[(size_t) i].interval, i < 7 ? 200 : i < 14 ? 100 : 50) << "tick " << i;
    }

    // In the middle nothing moves; near the bottom edge it scrolls down.
    table.itemDragMove (dragAt ("HardwareBank0", 300));
    const int middleTop = topRow();
    scroll.timerCallback();
    EXPECT_EQ (topRow(), middleTop);

    table.itemDragMove (dragAt ("HardwareBank0", table.getHeight() - 5));
    scroll.timerCallback();
    scroll.timerCallback();
    EXPECT_EQ (topRow(), middleTop + 2);

    // At the very top there is nothing more to reach.
    table.getViewport()->setViewPosition (0, 0);
    table.itemDragMove (dragAt ("HardwareBank0", 5));
    scroll.timerCallback();
    EXPECT_EQ (topRow(), 0);

    table.itemDragExit (dragAt ("HardwareBank0", 5));
    EXPECT_FALSE (scroll.isTimerRunning());
    EXPECT_EQ (scroll.stepCount, 0);
}

TEST_F (BankTable, AFlagRememberedThroughTheSettingsShowsAndOutlivesTheNextStore)
{
    // A rename of the loaded slot from the top bar remembers its flag this way; a later change
    // of another slot stores every flag again and must not drop it.
    bank->setSlotModified (30, true);
    bank->setSlotModified (31, true);
    EXPECT_FLOAT_EQ (cell (30, 2)->label.getFont().getHeight(), 17.0f);

    // The old bank's flags in memory are gone after this, so the ones checked below must have been
    // stored by setSlotModified().
    makeBank();
    EXPECT_TRUE (bank->slotModified[30]);
    EXPECT_TRUE (bank->slotModified[31]);
}

TEST_F (BankTable, ModifiedSlotsShowInItalicsAgainAfterARestart)
{
    bank->setSlotModified (12, true);
    makeBank();
    EXPECT_FLOAT_EQ (cell (12, 2)->label.getFont().getHeight(), 17.0f);
    EXPECT_FLOAT_EQ (cell (13, 2)->label.getFont().getHeight(), 14.0f);

    // The editor sets flags and the page the loaded file directly; the cells follow on their own.
    bank->slotModified[13] = true;
    page.loaded = bank->slotFile (14);
    const auto italic = [&] { return cell (13, 2)->label.getFont().getHeight() == 17.0f; };
    const auto amber = [&] { return cell (14, 1)->label.findColour (juce::Label::textColourId) == juce::Colour (175, 128, 9); };
    // The condition fetches both cells anew on each pass, so it does not depend on a component
    // that the table may have reused.
    EXPECT_GE (pumpMessagesUntil ([&] { return italic() && amber(); }), 0) << "within a tick of the cells' timer";
    // Checked separately so that, if the wait runs out, the result shows which of the two did not
    // follow.
    EXPECT_TRUE (italic());
    EXPECT_TRUE (amber());
}
