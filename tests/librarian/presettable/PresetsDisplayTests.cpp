#include "CategoryColumnCustomComponent.h"
#include "Dialogs.h"
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "HardwareBank.h"
#include "KeyboardInput.h"
#include "LinkedFiles.h"
#include "ListingLanded.h"
#include "LookTestSupport.h"
#include "MessageThreadStallWatcher.h"
#include "NamedEntry.h"
#include "PointerInput.h"
#include "OpenEditor.h"
#include "PanelLibrarian.h"
#include "PresetFiles.h"
#include "PresetFolderLister.h"
#include "PresetsDisplay.h"
#include "ReadOnlyFolder.h"
#include "TemporaryFolder.h"
#include "ValueCustomComponent.h"
#include <optional>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    const juce::Colour amber (175, 128, 9), plainName (140, 140, 140), plainCategory (148, 148, 148);
    constexpr int lead = 6, bass = 5, arp = 18, user = 21, woodwind = 8;

    /** The editor open on the emulated instrument, its preset table showing a folder of the
        library made for the test, and every box answered (and recorded) instead of shown. */
    struct PresetTable : OpenEditor
    {
        PresetTable()
        {
            Dialogs::setResponder ([this] (const Dialogs::Request& request) { asked.push_back (request); return answer (request); });
            open();
            run (100);
            folder.deleteRecursively();
            folder.createDirectory();
            table().setBounds (0, 0, 561, 602);
        }

        ~PresetTable()
        {
            close();
            Dialogs::setResponder ({});
        }

        PanelLibrarian& page()      { return *built.processor->editor->librarianPage; }
        PresetsDisplay& table()     { return *page().presetsDisplay; }
        PluginAudioProcessor& processor()   { return *built.processor; }

        juce::File write (const juce::String& fileName, const juce::String& presetName, int category = 0)
        {
            return PresetFiles::write (folder, fileName, presetName, category);
        }

        [[nodiscard]] bool show()
        {
            table().loadData (folder);
            return landed();
        }

        [[nodiscard]] bool landed()   { return listingLanded (table()); }

        /** On the desktop and focused, where an open list's items can be pressed and the list
            stays open; false when the window never came to the front. */
        [[nodiscard]] bool showFocused()
        {
            shell->addToDesktop (0);
            shell->setVisible (true);
            page().setVisible (true);
            shell->getPeer()->grabFocus();
            return pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }) >= 0;
        }

        /** The row showing the preset of this name ("(empty)" for a nameless one), -1 for none. */
        int rowOf (const juce::String& presetName)
        {
            for (int row = 0; row < table().getNumRows(); ++row)
                if (table().rows.getRow (row)->getStringAttribute ("name") == presetName)
                    return row;

            return -1;
        }

        juce::StringArray rowNames()
        {
            juce::StringArray names;

            for (int row = 0; row < table().getNumRows(); ++row)
                names.add (table().rows.getRow (row)->getStringAttribute ("name"));

            return names;
        }

        ValueCustomComponent* nameCell (int row)
        {
            return dynamic_cast<ValueCustomComponent*> (table().table.getCellComponent (PresetsDisplay::nameColumn, row));
        }

        CategoryColumnCustomComponent* categoryCell (int row)
        {
            return dynamic_cast<CategoryColumnCustomComponent*> (table().table.getCellComponent (PresetsDisplay::categoryColumn, row));
        }

        /** The edit-buffer dumps the instrument received since the last call. */
        std::vector<juce::MidiMessage> takeEditBufferDumps()
        {
            built.processor->flushMessagesToInstrument();
            instrument.deliverPendingReplies();
            std::vector<juce::MidiMessage> dumps;

            for (const auto& m : instrument.getReceived())
                if (m.isSysEx() && m.getRawDataSize() == 756 && m.getRawData()[3] == 0x04 && m.getRawData()[4] == 0x05)
                    dumps.push_back (m);

            std::vector<juce::MidiMessage> fresh (dumps.begin() + (long) juce::jmin (dumps.size(), dumpsSeen), dumps.end());
            dumpsSeen = dumps.size();
            return fresh;
        }

        juce::MouseEvent mouseEvent (juce::ModifierKeys mods = {}, juce::Point<float> at = {}, int clicks = 1)
        {
            auto& source = table().table;
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                     &source, &source, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), clicks, false);
        }

        int messagesTitled (const juce::String& title) const
        {
            return (int) std::count_if (asked.begin(), asked.end(), [&title] (const auto& r) { return r.title == title; });
        }

        std::function<Dialogs::Answer (const Dialogs::Request&)> answer = [] (const Dialogs::Request&) { return Dialogs::Answer(); };
        std::vector<Dialogs::Request> asked;
        size_t dumpsSeen = 0;
        const juce::File folder = DataFolder::presetsLibrary().getChildFile ("Table Test");
    };

    juce::StringArray fileNamesIn (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
            names.add (entry.getFile().getFileName());

        names.sort (true);
        return names;
    }

    Dialogs::Answer answerOf (bool accepted)
    {
        Dialogs::Answer answer;
        answer.accepted = accepted;
        return answer;
    }

    bool interceptsClicks (const juce::Component& component)
    {
        bool self = false, children = false;
        component.getInterceptsMouseClicks (self, children);
        return self;
    }

    /** Opens a combo box's list as a child of `parent` instead of a window on the display. */
    struct ListsInside : juce::LookAndFeel_V4
    {
        explicit ListsInside (juce::Component& parentToUse) : parent (parentToUse) {}
        juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override   { return &parent; }
        juce::Component& parent;
    };

    /** Chooses the item of this text in a menu open inside `parent` (on the desktop), as a
        screen reader would press it; false when no open menu shows it. */
    bool chooseInOpenMenu (juce::Component& parent, const juce::String& text)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* handler = child->getAccessibilityHandler();
                handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem && handler->getTitle() == text)
                return handler->getActions().invoke (juce::AccessibilityActionType::press);

            if (chooseInOpenMenu (*child, text))
                return true;
        }

        return false;
    }

    juce::DragAndDropTarget::SourceDetails dragOf (const juce::String& description)
    {
        return { description, nullptr, {} };
    }
}

//==============================================================================
TEST_F (ProcessorTest, PresetTableListsSearchesAndSortsWithRowsReachingTheirPresetsByFileId)
{
    PresetTable t;
    // File order (natural, case ignored): Bass 2, bass 3, Bass 10, Lead, Pad.
    t.write ("Bass 10.syx", "Zed", lead);
    t.write ("bass 3.syx", "Bass One", bass);
    t.write ("Bass 2.syx", "BRASS 2", arp);
    t.write ("Lead.syx", "Lead", user);
    t.write ("Pad.SYX", "", woodwind);
    t.folder.getChildFile ("Long.syx").replaceWithData (juce::MemoryBlock (757, true).getData(), 757);
    t.folder.getChildFile (".syx").replaceWithData (juce::MemoryBlock (756, true).getData(), 756);
    t.folder.getChildFile ("Pad.txt").replaceWithData (juce::MemoryBlock (756, true).getData(), 756);
    t.folder.getChildFile ("Sub").createDirectory();
    PresetFiles::write (t.folder.getChildFile ("Sub"), "Deep.syx", "Deep");
    t.page().selectorDirty = false;
    ASSERT_TRUE (t.show());

    EXPECT_TRUE (t.page().selectorDirty.load()) << "the editor's selectors must pick up what changed";
    EXPECT_EQ (t.table().currentFolder, t.folder);
    EXPECT_EQ (t.rowNames(), juce::StringArray ({ "(empty)", "Bass One", "BRASS 2", "Lead", "Zed" })) << "sorted by name";
    EXPECT_EQ (t.table().files[t.table().fileIdOfRow (0)].getFileName(), "Pad.SYX");
    EXPECT_EQ (t.table().fileIdOfRow (4), 2) << "Zed is Bass 10.syx, the third file";

    // Each cell shows its own row's preset, whatever its place among the files.
    const std::pair<int, const char*> shown[] = { { 0, "(no name)" }, { 1, "Bass One" }, { 4, "Zed" } };

    for (const auto& [row, name] : shown)
    {
        ASSERT_NE (t.nameCell (row), nullptr) << row;
        EXPECT_EQ (t.nameCell (row)->label.getText(), name);
        EXPECT_EQ (t.nameCell (row)->label.findColour (juce::Label::textColourId), plainName);
    }

    EXPECT_EQ (t.categoryCell (4)->comboBox.getText(), "LEAD");
    EXPECT_EQ (t.categoryCell (0)->comboBox.getText(), "WOODWIND");

    // Sorting by category orders by the category's name; the selection stays on its row numbers.
    t.table().table.selectRow (1);
    t.table().sortOrderChanged (PresetsDisplay::categoryColumn, true);
    EXPECT_EQ (t.rowNames(), juce::StringArray ({ "BRASS 2", "Bass One", "Zed", "Lead", "(empty)" })) << "ARP, BASS, LEAD, USER, WOODWIND";
    EXPECT_TRUE (t.table().table.isRowSelected (1));
    EXPECT_EQ (t.categoryCell (1)->comboBox.findColour (juce::ComboBox::arrowColourId), juce::Colour (255, 182, 50)) << "arrow on the selected row";
    EXPECT_TRUE (t.categoryCell (2)->comboBox.findColour (juce::ComboBox::arrowColourId).isTransparent());
    t.table().table.selectRow (4, false, false);
    t.table().sortOrderChanged (PresetsDisplay::categoryColumn, false);
    EXPECT_EQ (t.rowNames(), juce::StringArray ({ "(empty)", "Lead", "Zed", "Bass One", "BRASS 2" }));
    EXPECT_TRUE (t.table().table.isRowSelected (1) && t.table().table.isRowSelected (4)) << "the places stay, not the presets";

    // A search keeps only matching names, without paths; clearing it brings everything back.
    // The selection follows its presets (Lead leaves it with the search, BRASS 2 stays in it),
    // and a reload tells the editor's selectors.
    t.table().searchText = "ass";
    t.page().selectorDirty = false;
    t.table().reload();
    ASSERT_TRUE (t.landed());
    EXPECT_TRUE (t.page().selectorDirty.load());
    EXPECT_EQ (t.rowNames(), juce::StringArray ({ "Bass One", "BRASS 2" }));
    EXPECT_EQ (t.table().table.getSelectedRows().size(), 1);
    EXPECT_EQ (t.table().selectedFiles(), juce::Array<juce::File> ({ t.folder.getChildFile ("Bass 2.syx") }));
    t.table().sortOrderChanged (PresetsDisplay::categoryColumn, true);
    EXPECT_EQ (t.rowNames(), juce::StringArray ({ "BRASS 2", "Bass One" }));
    EXPECT_FALSE (t.table().rows.getRow (0)->hasAttribute ("path"));
    EXPECT_EQ (t.table().files.size(), 5) << "hidden presets keep their file ids";
    t.table().searchText.clear();
    t.table().reload();
    ASSERT_TRUE (t.landed());
    EXPECT_EQ (t.table().getNumRows(), 5);
    EXPECT_EQ (t.table().rows.getRow (0)->getStringAttribute ("path"), t.folder.getChildFile ("Bass 2.syx").getFullPathName());

    // The loaded preset's row is amber in both cells.
    t.table().loadPresetOfRow (t.rowOf ("Lead"));
    t.table().reload();
    ASSERT_TRUE (t.landed());
    EXPECT_EQ (t.nameCell (t.rowOf ("Lead"))->label.findColour (juce::Label::textColourId), amber);
    EXPECT_EQ (t.categoryCell (t.rowOf ("Lead"))->comboBox.findColour (juce::ComboBox::textColourId), amber);
    EXPECT_EQ (t.categoryCell (t.rowOf ("Zed"))->comboBox.findColour (juce::ComboBox::textColourId), plainCategory);

    // A folder that does not exist leaves the table as it was.
    t.table().loadData (t.folder.getChildFile ("Missing"));
    EXPECT_EQ (t.table().currentFolder, t.folder);
    EXPECT_EQ (t.table().getNumRows(), 5);
}

TEST_F (ProcessorTest, PresetTableLoadsByDoubleClickInEitherColumnOrReturnAndSendsOneDumpEachTime)
{
    PresetTable t;
    t.write ("A.syx", "Alpha", lead);
    const auto beta = t.write ("B.syx", "Beta", bass);
    ASSERT_TRUE (t.show());
    t.takeEditBufferDumps();

    const int row = t.rowOf ("Beta");
    auto* rowComponent = t.table().table.getComponentForRowNumber (row);
    ASSERT_NE (rowComponent, nullptr);
    const auto nameColumnX = (float) t.table().table.getHeader().getColumnPosition (1).getCentreX();
    EXPECT_EQ (rowComponent->getComponentAt (juce::Point<int> ((int) nameColumnX, 5)), rowComponent) << "the cells let clicks through";

    for (const float x : { 10.0f, nameColumnX })
    {
        rowComponent->mouseDoubleClick (t.mouseEvent ({}, { x, 5.0f }, 2).getEventRelativeTo (rowComponent));
        const auto dumps = t.takeEditBufferDumps();
        EXPECT_EQ (dumps.size(), 1u) << x;
        EXPECT_EQ (t.instrument.editBuffer.getPresetName(), "Beta");
        EXPECT_FALSE (t.nameCell (row)->label.isBeingEdited()) << "a double-click never opens the name field";
    }

    EXPECT_EQ (t.processor().copyOfCurrentPreset().getPresetName(), "Beta");
    EXPECT_EQ (t.page().currentFile, beta);
    EXPECT_EQ (t.table().activeRow, row);
    EXPECT_EQ (t.page().hardwareBank->activeRow, -1);
    EXPECT_EQ (t.processor().settingsFile->getValue ("PresetSelectorFolder"), t.folder.getFullPathName());

    t.table().table.selectRow (t.rowOf ("Alpha"));
    t.table().table.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (t.takeEditBufferDumps().size(), 1u);
    EXPECT_EQ (t.instrument.editBuffer.getPresetName(), "Alpha");
}

TEST_F (ProcessorTest, PresetTableRenamesWithoutEverReplacingOrLosingAFile)
{
    struct Case
    {
        const char* typed;
        const char* expectedFile;    // the renamed preset's file, "" when nothing may change
        const char* expectedName;
        const char* expectedBox;     // title of the box shown, "" for none
        enum Failure { none, fullDisk, readOnlyFolder } failure = none;
    };

    const Case cases[] = {
        { "My.Sound/1", "My_Sound#1.syx", "My_Sound#1", "" },
        { "~Pad", "~Pad.syx", "~Pad", "" },   // a name, not a home folder
        { "Taken", "", "Old", "Warning : Drel Quillatern 52" },
        { "...", "___.syx", "___", "" },
        { "\"\"", "", "Old", "" },
        { "A name of thirty characters ok", "A name of thirty characters ok.syx", "A name of thirty charact", "" },
        { "Anything", "", "Old", "Error", Case::fullDisk },
        { "Anything", "", "Old", "Error", Case::readOnlyFolder },
    };

    for (const auto& c : cases)
    {
        PresetTable t;
        const auto old = t.write ("Old.syx", "Old", bass);
        const auto taken = t.write ("Taken.syx", "Was Taken", lead);
        ASSERT_TRUE (t.show());

        // Typed into the name cell and committed, as Return does.
        auto* cell = t.nameCell (t.rowOf ("Old"));
        ASSERT_NE (cell, nullptr);

        {
            std::optional<FileSizeLimit> fullDisk;
            std::optional<ReadOnlyFolder> readOnly;

            if (c.failure == Case::fullDisk)
                fullDisk.emplace (500);

            if (c.failure == Case::readOnlyFolder && ! readOnly.emplace (t.folder).isLocked())
                continue;   // no way to lock a folder here

            cell->label.setText (c.typed, juce::sendNotificationSync);
        }

        pumpMessagesFor (50);
        ASSERT_TRUE (t.landed());

        EXPECT_EQ (PresetFiles::nameIn (taken), "Was Taken") << c.typed;
        EXPECT_EQ (t.asked.size(), juce::String (c.expectedBox).isEmpty() ? 0u : 1u) << c.typed;

        if (! t.asked.empty())
        {
            EXPECT_EQ (t.asked[0].title, c.expectedBox) << c.typed;
        }

        if (juce::String (c.expectedFile).isEmpty())
        {
            EXPECT_EQ (PresetFiles::nameIn (old), "Old") << c.typed;
            EXPECT_EQ (fileNamesIn (t.folder), juce::StringArray ({ "Old.syx", "Taken.syx" })) << c.typed;
        }
        else
        {
            EXPECT_FALSE (old.exists()) << c.typed;
            EXPECT_EQ (PresetFiles::nameIn (NamedEntry::in (t.folder, c.expectedFile)), c.expectedName) << c.typed;
            EXPECT_EQ (SysexReader (NamedEntry::in (t.folder, c.expectedFile)).getPresetCategory(), bass) << c.typed;
        }

        EXPECT_NE (t.rowOf (c.expectedName), -1) << "the rows show the folder as it now is: " << c.typed;
    }
}

TEST_F (ProcessorTest, RenamingTheLoadedPresetKeepsItsEditsLoadsAndSendsItAndEscapeAbandonsARename)
{
    PresetTable t;
    const auto loaded = t.write ("Loaded.syx", "Loaded", bass);
    t.write ("Other.syx", "Other", lead);
    ASSERT_TRUE (t.show());
    t.table().loadPresetOfRow (t.rowOf ("Loaded"));
    t.processor().editCurrentPreset ([] (SysexReader& p) { p.setPresetCategory (arp); });
    t.takeEditBufferDumps();

    t.table().setPresetName (t.table().fileIdOfRow (t.rowOf ("Loaded")), "Edited");

    const auto renamed = t.folder.getChildFile ("Edited.syx");
    EXPECT_FALSE (loaded.exists());
    EXPECT_EQ (SysexReader (renamed).getPresetCategory(), arp) << "the editor's state went into the file";
    EXPECT_EQ (t.page().currentFile, renamed) << "and the renamed file is the loaded one";
    const auto dumps = t.takeEditBufferDumps();
    ASSERT_EQ (dumps.size(), 1u);
    EXPECT_EQ (t.instrument.editBuffer.getPresetName(), "Edited");
    EXPECT_EQ (t.instrument.editBuffer.getPresetCategory(), arp);

    // A pop-up click asks for the cell's menu a moment later (stopped here: no menu on the desktop).
    t.table().reload();
    ASSERT_TRUE (t.landed());
    const int other = t.rowOf ("Other");
    const std::pair<int, int> menuTimers[] = { { PresetsDisplay::nameColumn, PresetsDisplay::nameMenuTimer },
                                               { PresetsDisplay::categoryColumn, PresetsDisplay::categoryMenuTimer } };

    for (const auto& [column, timer] : menuTimers)
    {
        t.table().cellClicked (other, column, t.mouseEvent (juce::ModifierKeys::rightButtonModifier));
        EXPECT_TRUE (t.table().isTimerRunning (timer)) << column;
        t.table().stopTimer (timer);
    }

    EXPECT_EQ (PresetsDisplay::cellMenu (PresetsDisplay::CellMenu::name).getNumItems(), 5);
    EXPECT_EQ (PresetsDisplay::cellMenu (PresetsDisplay::CellMenu::category).getNumItems(), 5);

    // An Alt-click opens the name field; Escape closes it and renames nothing.
    auto* cell = t.nameCell (other);
    t.table().cellClicked (other, PresetsDisplay::nameColumn, t.mouseEvent (juce::ModifierKeys::altModifier));
    ASSERT_TRUE (cell->label.isBeingEdited());
    EXPECT_TRUE (interceptsClicks (*cell)) << "clicks in the open field stay out of the row";
    cell->label.getCurrentTextEditor()->setText ("Abandoned");
    cell->label.getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpMessagesFor (20);
    EXPECT_FALSE (cell->label.isBeingEdited());
    EXPECT_EQ (fileNamesIn (t.folder), juce::StringArray ({ "Edited.syx", "Other.syx" }));
    EXPECT_FALSE (interceptsClicks (*cell)) << "idle again: clicks reach the row";
}

TEST_F (ProcessorTest, CategoryChangeRereadsTheFileAndSendsTheStoredLoadedPreset)
{
    PresetTable t;
    const auto file = t.write ("Keys.syx", "Keys", lead);
    ASSERT_TRUE (t.show());
    t.table().loadPresetOfRow (0);
    // Saved from the editor after the listing, then edited again.
    ASSERT_TRUE (t.processor().writeCurrentPresetToFile (file, [] (SysexReader& p) { p.setPresetName ("Saved Since"); }));
    t.processor().editCurrentPreset ([] (SysexReader& p) { p.setPresetName ("Unsaved"); });
    t.takeEditBufferDumps();

    t.categoryCell (0)->comboBox.setSelectedId (arp + 1, juce::sendNotificationSync);

    EXPECT_EQ (SysexReader (file).getPresetCategory(), arp);
    EXPECT_EQ (PresetFiles::nameIn (file), "Saved Since") << "the save since the listing survives";
    ASSERT_EQ (t.takeEditBufferDumps().size(), 1u);
    EXPECT_EQ (t.instrument.editBuffer.getPresetName(), "Saved Since") << "the stored preset is sent, not the editor's";
    EXPECT_EQ (t.instrument.editBuffer.getPresetCategory(), arp);
    EXPECT_EQ (t.processor().copyOfCurrentPreset().getPresetCategory(), arp);
    EXPECT_EQ (t.processor().copyOfCurrentPreset().getPresetName(), "Unsaved");
    EXPECT_EQ (t.categoryCell (0)->comboBox.getText(), "ARP");

    // A file that cannot be written keeps its category, says so, and the cell shows it again.
    {
        const FileSizeLimit fullDisk (500);
        t.categoryCell (0)->comboBox.setSelectedId (user + 1, juce::sendNotificationSync);
    }

    pumpMessagesFor (50);
    ASSERT_TRUE (t.landed());
    EXPECT_EQ (SysexReader (file).getPresetCategory(), arp);
    EXPECT_EQ (t.messagesTitled ("Error"), 1);
    EXPECT_EQ (t.categoryCell (0)->comboBox.getText(), "ARP");

    // The list opens from the arrow at the combo box's right end only.
    const int width = t.categoryCell (0)->comboBox.getWidth();
    const std::pair<double, bool> clicks[] = { { 0.5, false }, { 0.89, false }, { 0.91, true }, { 1.01, true }, { 1.03, false } };

    for (const auto& [fraction, opens] : clicks)
        EXPECT_EQ (t.categoryCell (0)->isOnArrow ((int) (fraction * width)), opens) << fraction;

    // Clicked: a plain click left of the arrow only selects; on the arrow, or with Alt anywhere, the list opens.
    // The list opens inside the table here, never as a window of its own.
    auto& combo = t.categoryCell (0)->comboBox;
    ListsInside listsInside (t.table());
    combo.setLookAndFeel (&listsInside);
    struct Click { double fraction; juce::ModifierKeys mods; bool opens; };
    const Click cellClicks[] = { { 0.5, {}, false }, { 0.95, {}, true }, { 0.5, juce::ModifierKeys::altModifier, true } };

    for (const auto& click : cellClicks)
    {
        t.table().cellClicked (0, PresetsDisplay::categoryColumn, t.mouseEvent (click.mods, { (float) (click.fraction * width), 5.0f }));
        EXPECT_EQ (combo.isPopupActive(), click.opens) << click.fraction;
        combo.hidePopup();
        pumpMessagesFor (20);
    }

    combo.setLookAndFeel (&t.categoryCell (0)->comboLook);
}

// A category change renamed a new file over the preset: a linked preset became a private copy,
// its mode was reset, and a read-only preset was rewritten.
TEST_F (ProcessorTest, ACategoryChangeWritesWhereALinkLeadsKeepsTheModeAndRefusesAReadOnlyPreset)
{
    struct Case
    {
        const char* what;
        bool linked;
        mode_t mode;
        bool written;
    };

    const Case cases[] = {
        { "a private preset", false, 0600, true },
        { "a linked preset", true, 0640, true },
        { "a read-only preset", false, 0444, false },
        { "a linked read-only preset", true, 0444, false },
    };

    PresetTable t;
    TemporaryFolder elsewhere;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        t.folder.deleteRecursively();
        t.folder.createDirectory();
        t.asked.clear();
        const auto listed = t.write ("Keys.syx", "Keys", lead);
        const auto file = c.linked ? (elsewhere / c.what).getChildFile ("Keys.syx") : listed;

        if (c.linked)
        {
            ASSERT_TRUE (LinkedFiles::putBehindLink (listed, file));
        }

        ASSERT_TRUE (LinkedFiles::setMode (file, c.mode));
        ASSERT_TRUE (t.show());
        ASSERT_EQ (t.rowNames(), juce::StringArray ({ "Keys" }));

        t.categoryCell (0)->comboBox.setSelectedId (arp + 1, juce::sendNotificationSync);
        pumpMessagesFor (50);

        EXPECT_EQ (SysexReader (file).getPresetCategory(), c.written ? arp : lead);
        EXPECT_EQ (LinkedFiles::modeOf (file), (int) c.mode);
        EXPECT_EQ (listed.isSymbolicLink(), c.linked) << "a link stays a link";
        ASSERT_EQ (t.asked.size(), c.written ? 0u : 1u);

        if (! c.written)
        {
            EXPECT_EQ (t.asked[0].text, "Keys.syx could not be written; its category is unchanged.");
        }

        LinkedFiles::setMode (file, 0600);
    }
}

TEST_F (ProcessorTest, AnOpenCategoryListChangesOnlyItsOwnPresetWhateverRowsLandWhileItIsOpen)
{
    // What lands while the list on Beta (a bass) is open: the rows move under it, or Beta leaves.
    struct Case { const char* whileOpen; const char* goneFromTheFolder; bool stillOpen; };
    const Case cases[] = {
        { "Alpha leaves: Gamma takes Beta's row", "A.syx", true },
        { "Beta itself leaves: the list closes unanswered", "B.syx", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.whileOpen);
        PresetTable t;
        const auto alpha = t.write ("A.syx", "Alpha", lead);
        const auto beta = t.write ("B.syx", "Beta", bass);
        const auto gamma = t.write ("C.syx", "Gamma", woodwind);
        ASSERT_TRUE (t.show());
        ASSERT_TRUE (t.showFocused());
        const int row = t.rowOf ("Beta");
        auto* cell = t.categoryCell (row);
        ListsInside listsInside (t.table());
        cell->comboBox.setLookAndFeel (&listsInside);
        t.table().cellClicked (row, PresetsDisplay::categoryColumn, t.mouseEvent (juce::ModifierKeys::altModifier, { 5.0f, 5.0f }));
        ASSERT_TRUE (cell->comboBox.isPopupActive());

        t.folder.getChildFile (c.goneFromTheFolder).deleteFile();
        t.table().reload();
        ASSERT_TRUE (t.landed());
        ASSERT_EQ (t.categoryCell (row), cell);
        EXPECT_EQ (t.rowNames()[row], "Gamma");
        EXPECT_EQ (cell->comboBox.isPopupActive(), c.stillOpen) << "the list stays open for as long as its preset is listed";

        if (c.stillOpen)
        {
            EXPECT_EQ (cell->comboBox.getText(), "BASS") << "the open list shows its own preset's category";
            EXPECT_TRUE (chooseInOpenMenu (t.table(), "ARP"));
        }

        pumpMessagesFor (50);
        ASSERT_TRUE (t.landed());
        EXPECT_EQ (SysexReader (gamma).getPresetCategory(), woodwind) << "the preset that moved into the row keeps its category";

        if (c.stillOpen)
        {
            EXPECT_EQ (SysexReader (beta).getPresetCategory(), arp) << "the preset the list was opened for takes the choice";
            EXPECT_EQ (cell->comboBox.getText(), "WOODWIND") << "then the cell shows its row's preset again";
        }
        else
        {
            EXPECT_EQ (SysexReader (alpha).getPresetCategory(), lead);
        }

        EXPECT_TRUE (t.asked.empty());
        cell->comboBox.setLookAndFeel (&cell->comboLook);
    }
}

// Opened from the keyboard or by an accessibility client the list was tied to no preset: a
// listing that landed meanwhile moved the choice onto the preset that took the row.
TEST_F (ProcessorTest, EveryWayOfOpeningTheCategoryListTiesItToThePresetItWasOpenedOn)
{
    enum class Opening { openList, returnKey, accessibilityPress };

    for (const auto opening : { Opening::openList, Opening::returnKey, Opening::accessibilityPress })
    {
        SCOPED_TRACE (opening == Opening::openList ? "openList()" : opening == Opening::returnKey ? "Return key" : "accessibility press");
        PresetTable t;
        t.write ("A.syx", "Alpha", lead);
        const auto beta = t.write ("B.syx", "Beta", bass);
        const auto gamma = t.write ("C.syx", "Gamma", woodwind);
        ASSERT_TRUE (t.show());
        ASSERT_TRUE (t.showFocused());
        const int row = t.rowOf ("Beta");
        auto* cell = t.categoryCell (row);
        ASSERT_NE (cell, nullptr);
        ListsInside listsInside (t.table());
        cell->comboBox.setLookAndFeel (&listsInside);

        switch (opening)
        {
            case Opening::openList:    cell->openList(); break;
            case Opening::returnKey:   cell->comboBox.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); break;
            case Opening::accessibilityPress:
            {
                auto* handler = cell->comboBox.getAccessibilityHandler();
                ASSERT_NE (handler, nullptr);
                ASSERT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
                break;
            }
        }

        ASSERT_TRUE (cell->comboBox.isPopupActive());

        // Alpha leaves, and Gamma takes Beta's row while the list is open on Beta.
        t.folder.getChildFile ("A.syx").deleteFile();
        t.table().reload();
        ASSERT_TRUE (t.landed());
        ASSERT_EQ (t.categoryCell (row), cell);
        ASSERT_EQ (t.rowNames()[row], "Gamma");
        ASSERT_TRUE (cell->comboBox.isPopupActive());

        // The choice set on the open list directly, as its keys set it.
        cell->comboBox.setSelectedId (arp + 1, juce::sendNotificationSync);
        cell->comboBox.hidePopup();
        pumpMessagesFor (50);
        ASSERT_TRUE (t.landed());

        EXPECT_EQ (SysexReader (beta).getPresetCategory(), arp) << "the preset the list was opened on takes the choice";
        EXPECT_EQ (SysexReader (gamma).getPresetCategory(), woodwind) << "the preset that moved into the row keeps its category";
        EXPECT_TRUE (t.asked.empty());
        cell->comboBox.setLookAndFeel (&cell->comboLook);
    }
}

TEST_F (ProcessorTest, AListingOfAnotherFolderLandsWithNoRowSelectedAndDeleteNamesWhatItRemoves)
{
    PresetTable t;
    const auto a = t.folder.getChildFile ("A"), b = t.folder.getChildFile ("B");
    ASSERT_TRUE (a.createDirectory() && b.createDirectory());
    const juce::File presets[] = { PresetFiles::write (a, "A One.syx", "A One"), PresetFiles::write (a, "A Two.syx", "A Two"),
                                   PresetFiles::write (b, "B One.syx", "B One"), PresetFiles::write (b, "B Two.syx", "B Two") };
    t.table().loadData (a);
    ASSERT_TRUE (t.landed());

    // Folder B is chosen; while it is read, a row of A is selected.
    t.table().loadData (b);
    t.table().table.selectRow (t.rowOf ("A Two"));
    ASSERT_TRUE (t.table().isListing());
    ASSERT_TRUE (t.landed());
    EXPECT_EQ (t.rowNames(), juce::StringArray ({ "B One", "B Two" }));
    EXPECT_EQ (t.table().table.getNumSelectedRows(), 0) << "A Two's row number would point at B Two";

    // Nothing selected: Delete asks nothing, Copy and a drag take nothing.
    t.answer = [] (const Dialogs::Request&) { return answerOf (true); };
    t.table().table.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
    pumpMessagesFor (PresetsDisplay::reloadAfterDeleteMs + 50);
    EXPECT_TRUE (t.asked.empty());
    t.table().copySelectedPresets();
    EXPECT_TRUE (t.table().copiedFiles.isEmpty());
    EXPECT_TRUE (t.table().getDragSourceDescription (t.table().table.getSelectedRows()).toString().isEmpty());

    for (const auto& preset : presets)
        EXPECT_TRUE (preset.existsAsFile()) << preset.getFileName();

    // The delete box names the presets it removes: the first few, and how many more.
    PresetFiles::writeMany (b, "Many", 6);
    t.table().reload();
    ASSERT_TRUE (t.landed());
    t.answer = [] (const Dialogs::Request&) { return answerOf (false); };
    struct Case { juce::StringArray selected; const char* named; };
    const Case cases[] = {
        { { "B Two" }, "B Two.syx" },
        { { "B One", "B Two" }, "B One.syx\nB Two.syx" },
        { { "B One", "B Two", "Many 0", "Many 1", "Many 2", "Many 3", "Many 4", "Many 5" },
          "B One.syx\nB Two.syx\nMany 0.syx\nMany 1.syx\nMany 2.syx\nand 3 more" },
    };

    for (const auto& c : cases)
    {
        t.asked.clear();
        t.table().table.deselectAllRows();

        for (const auto& name : c.selected)
            t.table().table.selectRow (t.rowOf (name), false, false);

        t.table().deleteKeyPressed (0);
        ASSERT_EQ (t.asked.size(), 1u) << c.named;
        EXPECT_EQ (t.asked[0].text, juce::String ("The selected preset/s will be deleted.\n\n") + c.named + "\n\nAre you sure ?");
    }

    pumpMessagesFor (PresetsDisplay::reloadAfterDeleteMs + 50);

    for (const auto& preset : presets)
        EXPECT_TRUE (preset.existsAsFile()) << preset.getFileName();
}

TEST_F (ProcessorTest, PasteTakesFreeNamesAndEmptiesTheClipboard)
{
    PresetTable t;
    const auto source = DataFolder::presetsLibrary().getChildFile ("Source");
    source.createDirectory();
    PresetFiles::write (source, "Bass.syx", "Bass");
    PresetFiles::write (source, "Lead copy 3.syx", "Lead");
    PresetFiles::write (source, "Arp.syx", "Arp");
    t.write ("Bass.syx", "Bass here");
    t.write ("Bass copy 1.syx", "Bass copy here");
    t.write ("Lead copy 3.syx", "Lead here");

    // Copy two of the three rows of the source folder, then paste into the test folder.
    t.table().loadData (source);
    ASSERT_TRUE (t.landed());
    t.table().table.selectRow (t.rowOf ("Bass"));
    t.table().table.selectRow (t.rowOf ("Lead"), false, false);
    t.table().cellMenuItemChosen (PresetsDisplay::CellMenu::name, PresetsDisplay::copyItem, 0);
    juce::StringArray copied;
    copied.add (source.getChildFile ("Bass.syx").getFullPathName());
    copied.add (source.getChildFile ("Lead copy 3.syx").getFullPathName());
    EXPECT_EQ (t.table().copiedFiles, copied) << "in row order";
    ASSERT_TRUE (t.show());
    t.table().pastePresets();
    ASSERT_TRUE (t.landed());

    EXPECT_EQ (fileNamesIn (t.folder), juce::StringArray ({ "Bass copy 1.syx", "Bass copy 2.syx", "Bass.syx",
                                                            "Lead copy 1.syx", "Lead copy 3.syx" }));
    EXPECT_EQ (PresetFiles::nameIn (t.folder.getChildFile ("Bass.syx")), "Bass here");
    EXPECT_EQ (PresetFiles::nameIn (t.folder.getChildFile ("Lead copy 3.syx")), "Lead here");
    EXPECT_EQ (PresetFiles::nameIn (t.folder.getChildFile ("Bass copy 2.syx")), "Bass");
    EXPECT_TRUE (t.table().copiedFiles.isEmpty());
    EXPECT_EQ (t.table().getNumRows(), 5);

    t.table().pastePresets();
    ASSERT_TRUE (t.landed());
    EXPECT_EQ (fileNamesIn (t.folder).size(), 5) << "a second paste has nothing to paste";
    EXPECT_TRUE (t.asked.empty());

    // A paste the disk cannot take says which preset stayed out, and leaves no stub.
    t.table().copiedFiles.add (source.getChildFile ("Arp.syx").getFullPathName());
    {
        // The copy runs on the page's job thread, within the process's limit while it holds.
        const FileSizeLimit fullDisk (500);
        t.table().pastePresets();
        ASSERT_TRUE (t.landed());
    }
    pumpMessagesFor (20);
    ASSERT_EQ (t.asked.size(), 1u);
    EXPECT_EQ (t.asked[0].title, "Error");
    EXPECT_TRUE (t.asked[0].text.contains ("Arp.syx"));
    EXPECT_EQ (fileNamesIn (t.folder).size(), 5);
    EXPECT_TRUE (t.table().copiedFiles.isEmpty());
}

TEST_F (ProcessorTest, DropsStoreBankRowsAndOutsideFilesUnderFreeNamesAndLeaveTheTablesOwnRows)
{
    PresetTable t;
    auto& bank = *t.page().hardwareBank;
    PresetFiles::write (bank.bankFolder, "005.syx", "");
    PresetFiles::write (bank.bankFolder, "007.syx", "Bass");
    PresetFiles::write (bank.bankFolder, "009.syx", "Live/Set.1");
    bank.reloadFolder();
    bank.activeRow = 9;
    t.write ("Bass.syx", "Bass here");
    t.write ("Bass copy 1.syx", "Bass copy here");
    t.table().searchText = "here";
    bool searchFieldCleared = false;
    t.table().onSearchCleared = [&] { searchFieldCleared = true; };
    ASSERT_TRUE (t.show());
    t.table().activeRow = 1;

    // Slot 3 has no file and 300 is no slot: both are skipped.
    t.table().itemDropped (dragOf ("HardwareBank3 HardwareBank5 HardwareBank7 HardwareBank9 HardwareBank300"), 0);
    ASSERT_TRUE (t.landed());

    EXPECT_EQ (fileNamesIn (t.folder), juce::StringArray ({ "Bass copy 1.syx", "Bass copy 2.syx", "Bass.syx",
                                                            "Live#Set_1.syx", "Untitled.syx" }));
    EXPECT_EQ (PresetFiles::nameIn (t.folder.getChildFile ("Bass copy 2.syx")), "Bass");
    EXPECT_TRUE (searchFieldCleared);
    EXPECT_EQ (t.table().getNumRows(), 5) << "the search went with the drop";
    EXPECT_EQ (t.table().activeRow, -1);
    EXPECT_EQ (bank.activeRow, 9) << "the bank keeps its active row";
    EXPECT_TRUE (t.asked.empty());

    // Rows of this table dropped on it change nothing.
    juce::SparseSet<int> firstTwoRows;
    firstTwoRows.addRange ({ 0, 2 });
    const auto ownRows = t.table().getDragSourceDescription (firstTwoRows).toString();
    EXPECT_TRUE (ownRows.startsWith ("\"PresetsDisplay:" + t.folder.getFullPathName()));
    t.table().activeRow = 2;
    t.table().itemDropped (dragOf (ownRows), 0);
    ASSERT_TRUE (t.landed());
    EXPECT_EQ (fileNamesIn (t.folder).size(), 5);
    EXPECT_EQ (t.table().activeRow, -1);

    // An outside file twice: the second is a copy; a file inside the folder is not copied.
    TemporaryFolder outside ("qln52-outside-");
    const auto patch = PresetFiles::write (outside.getFolder(), "patch.syx", "Patch");
    t.table().activeRow = 3;
    t.table().filesDropped ({ patch.getFullPathName() }, 10, 10);
    ASSERT_TRUE (t.landed());
    EXPECT_EQ (t.table().activeRow, -1);
    EXPECT_EQ (bank.activeRow, 9);
    t.folder.getChildFile ("Sub").createDirectory();
    const auto below = PresetFiles::write (t.folder.getChildFile ("Sub"), "Deep.syx", "Deep");
    t.table().filesDropped ({ patch.getFullPathName(), t.folder.getChildFile ("Bass.syx").getFullPathName(), below.getFullPathName() }, 10, 10);
    ASSERT_TRUE (t.landed());
    EXPECT_EQ (fileNamesIn (t.folder), juce::StringArray ({ "Bass copy 1.syx", "Bass copy 2.syx", "Bass.syx", "Live#Set_1.syx",
                                                            "patch copy 1.syx", "patch.syx", "Untitled.syx" }));
    EXPECT_EQ (t.table().getNumRows(), 7);
    EXPECT_TRUE (t.asked.empty());
}

TEST_F (ProcessorTest, DeleteAsksThenMovesTheSelectedPresetsToTheTrashAndCancelStillDeselects)
{
    TemporaryFolder dataHome ("qln52-data-", "XDG_DATA_HOME");
    PresetTable t;
    const auto alpha = t.write ("A.syx", "Alpha");
    const auto beta = t.write ("B.syx", "Beta");
    const auto gamma = t.write ("C.syx", "Gamma");
    ASSERT_TRUE (t.show());

    // Cancel: nothing goes, the rows are deselected and re-read.
    t.answer = [] (const Dialogs::Request&) { return answerOf (false); };
    t.table().table.selectRow (t.rowOf ("Beta"));
    t.page().selectorDirty = false;
    t.table().table.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
    ASSERT_TRUE (t.runUntil ([&] { return t.table().table.getNumSelectedRows() == 0 && t.page().selectorDirty; }));
    ASSERT_EQ (t.asked.size(), 1u);
    EXPECT_EQ (t.asked[0].kind, Dialogs::Kind::okCancel);
    EXPECT_EQ (t.asked[0].title, "Warning");
    EXPECT_EQ (t.asked[0].text, "The selected preset/s will be deleted.\n\nB.syx\n\nAre you sure ?");
    EXPECT_TRUE (alpha.existsAsFile() && beta.existsAsFile() && gamma.existsAsFile());

    // OK with Backspace: both selected presets are in the trash, each with its restore record.
    t.answer = [] (const Dialogs::Request&) { return answerOf (true); };
    t.table().table.selectRow (t.rowOf ("Alpha"));
    t.table().table.selectRow (t.rowOf ("Gamma"), false, false);
    t.table().table.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
    ASSERT_TRUE (t.runUntil ([&] { return t.table().getNumRows() == 1; }));
    const auto trash = dataHome / "Trash";

    for (const auto& gone : { alpha, gamma })
    {
        EXPECT_FALSE (gone.exists());
        EXPECT_EQ (PresetFiles::nameIn (trash.getChildFile ("files").getChildFile (gone.getFileName())), gone == alpha ? "Alpha" : "Gamma");
        EXPECT_TRUE (trash.getChildFile ("info").getChildFile (gone.getFileName() + ".trashinfo").loadFileAsString()
                         .contains ("Path=" + DesktopTrash::encodePath (gone.getFullPathName())));
    }

    EXPECT_EQ (t.table().table.getNumSelectedRows(), 0);

    // A preset the trash cannot take: asked about, No by default, and No keeps it.
    t.table().moveToTrash = [] (const juce::File&) { return DesktopTrash::Result::otherFileSystem; };
    t.answer = [] (const Dialogs::Request& r) { return answerOf (r.kind == Dialogs::Kind::okCancel); };
    t.asked.clear();
    t.table().table.selectRow (0);
    t.table().deleteKeyPressed (0);
    ASSERT_TRUE (t.runUntil ([&] { return t.asked.size() == 2 && t.table().table.getNumSelectedRows() == 0; }));
    EXPECT_EQ (t.asked[1].kind, Dialogs::Kind::yesNo);
    EXPECT_TRUE (t.asked[1].noByDefault);
    EXPECT_EQ (t.asked[1].text, TrashOrDelete::questionFor (beta));
    EXPECT_TRUE (beta.existsAsFile());
    pumpMessagesFor (PresetsDisplay::reloadAfterDeleteMs + 100);
    EXPECT_EQ (t.table().getNumRows(), 1);
}

TEST_F (ProcessorTest, RenameFromTheMenuTakesTheKeysAndNoneReachesTheTable)
{
    // Where the focus lands when the editor's window is focused again after the menu depends
    // on the window system and the host.
    struct Case { const char* focusAfterTheMenu; std::function<void (juce::ComponentPeer&)> focusAgain; bool backOnTheLabel; };
    const Case cases[] = {
        { "back on the label the right-click focused", [] (juce::ComponentPeer& peer) { peer.handleFocusGain(); }, true },
        { "nowhere, as a host embedding the editor may leave it",
          [] (juce::ComponentPeer& peer) { peer.handleFocusGain(); juce::Component::unfocusAllComponents(); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.focusAfterTheMenu);
        PresetTable t;
        t.write ("Alpha.syx", "Alpha", lead);
        t.write ("Beta.syx", "Beta", bass);
        ASSERT_TRUE (t.show());
        t.shell->addToDesktop (0);
        t.shell->setVisible (true);
        t.page().setVisible (true);
        auto* peer = t.shell->getPeer();
        ASSERT_NE (peer, nullptr);

        const auto loadedBefore = t.page().currentFile;
        const int row = t.rowOf ("Beta");
        t.table().table.selectRow (row);
        // A real right-click: it also decides which component holds the focus when the menu opens.
        PointerInput::click (*t.nameCell (row), juce::ModifierKeys::rightButtonModifier);
        t.table().stopTimer (PresetsDisplay::nameMenuTimer);

        // The menu's window takes the focus, Rename is chosen, the editor's window gets it back.
        peer->handleFocusLoss();
        t.table().cellMenuItemChosen (PresetsDisplay::CellMenu::name, PresetsDisplay::changeOrRename, t.table().fileIdOfRow (row));
        c.focusAgain (*peer);

        auto* cell = t.nameCell (row);
        auto* focused = juce::Component::getCurrentlyFocusedComponent();

        ASSERT_TRUE (cell->label.isBeingEdited());
        auto* field = cell->label.getCurrentTextEditor();

        if (c.backOnTheLabel)
            ASSERT_EQ (focused, field) << "on the field itself, not its label";
        else
            ASSERT_EQ (focused, nullptr);

        EXPECT_EQ (field->getHighlightedRegion(), juce::Range<int> (0, 4));

        KeyboardInput::press (KeyboardInput::selectAll, peer);
        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), field);
        EXPECT_EQ (t.table().table.getNumSelectedRows(), 1) << "Ctrl+A selects the field's text, not the rows";
        KeyboardInput::type ("Gamma", peer);
        KeyboardInput::press (KeyboardInput::returnKey, peer);
        // The rename lands a moment after Return: waited for, however slow the machine.
        EXPECT_TRUE (t.runUntil ([&] { return fileNamesIn (t.folder).joinIntoString ("|") == "Alpha.syx|Gamma.syx"; }))
            << fileNamesIn (t.folder).joinIntoString ("|");

        EXPECT_TRUE (t.takeEditBufferDumps().empty()) << "Return renames and loads nothing";
        EXPECT_EQ (t.page().currentFile, loadedBefore);
    }
}

TEST_F (ProcessorTest, AnOpenRenameCommitsToItsOwnPresetWhateverRowsLandWhileItIsOpen)
{
    // What lands while the field on Beta is open: the rows move under it, or Beta leaves.
    struct Case { const char* whileOpen; const char* goneFromTheFolder; const char* filesAfter; bool renamed; };
    const Case cases[] = {
        { "Alpha leaves: Gamma takes Beta's row", "A.syx", "B2.syx|C.syx", true },
        { "Beta itself leaves", "B.syx", "A.syx|C.syx", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.whileOpen);
        PresetTable t;
        t.write ("A.syx", "Alpha");
        t.write ("B.syx", "Beta");
        const auto gamma = t.write ("C.syx", "Gamma");
        ASSERT_TRUE (t.show());
        // On the desktop, so the open field keeps the keyboard focus it needs to stay open.
        t.shell->addToDesktop (0);
        t.shell->setVisible (true);
        t.page().setVisible (true);
        const int row = t.rowOf ("Beta");
        auto* cell = t.nameCell (row);
        t.table().enterEditing (cell);
        ASSERT_TRUE (cell->label.isBeingEdited());
        cell->label.getCurrentTextEditor()->setText ("B2");

        t.folder.getChildFile (c.goneFromTheFolder).deleteFile();
        t.table().reload();
        ASSERT_TRUE (t.landed());
        EXPECT_EQ (cell->label.isBeingEdited(), c.renamed) << "the field stays open for as long as its preset is listed";

        if (cell->label.isBeingEdited())
            cell->label.getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

        pumpMessagesFor (20);
        ASSERT_TRUE (t.landed());
        EXPECT_EQ (fileNamesIn (t.folder).joinIntoString ("|"), c.filesAfter);
        EXPECT_EQ (PresetFiles::nameIn (gamma), "Gamma");

        if (c.renamed)
        {
            EXPECT_EQ (PresetFiles::nameIn (t.folder.getChildFile ("B2.syx")), "B2");
        }

        EXPECT_TRUE (t.asked.empty());
    }
}

TEST_F (ProcessorTest, TheSelectionFollowsItsPresetThroughARenameOrIsClearedWhenItsPresetLeaves)
{
    PresetTable t;
    t.write ("A.syx", "Alpha");
    t.write ("M.syx", "Mike");
    t.write ("Z.syx", "Zulu");
    ASSERT_TRUE (t.show());

    // Renamed from the top of the rows to their foot.
    t.table().table.selectRow (t.rowOf ("Alpha"));
    t.nameCell (t.rowOf ("Alpha"))->label.setText ("Zz", juce::sendNotificationSync);
    ASSERT_TRUE (t.runUntil ([&] { return t.rowOf ("Zz") != -1 && ! t.table().isListing(); }));
    EXPECT_EQ (t.rowOf ("Zz"), 2);
    EXPECT_EQ (t.table().table.getSelectedRows().size(), 1);
    EXPECT_TRUE (t.table().table.isRowSelected (2)) << "the highlight went with the preset to its new row";

    // A preset that leaves the rows leaves the selection, with no other row selected in its place.
    t.table().table.selectRow (t.rowOf ("Mike"));
    t.table().searchText = "z";
    t.table().reload();
    ASSERT_TRUE (t.landed());
    EXPECT_EQ (t.rowNames(), juce::StringArray ({ "Zulu", "Zz" }));
    EXPECT_EQ (t.table().table.getNumSelectedRows(), 0);
}

//==============================================================================
namespace
{
    using AtEachFile = std::function<void (int filesVisited, const PresetFolderListing::Abandoned&)>;
    using AtEachListing = std::function<void (const juce::File& folder)>;

    /** A preset table of the page's own, whose listing thread tells the test what it reads:
        the listings and the files they visit, each listing read and waiting to land, and the
        folder of every listing that lands. */
    struct WatchedTable
    {
        explicit WatchedTable (PresetTable& t, AtEachFile atEachFile = {}, AtEachListing atEachListing = {})
            : table (&t.page(), &t.processor(), { [this, atEachFile, atEachListing] (const juce::File& folder, const PresetFolderRows::Query& query,
                                                                                     const PresetFolderListing::Abandoned& abandoned)
                                                  {
                                                      ++listings;

                                                      if (atEachListing != nullptr)
                                                          atEachListing (folder);

                                                      return PresetFolderRows::list (folder, query, [this, atEachFile, &abandoned]
                                                      {
                                                          const int visited = ++filesVisited;

                                                          if (atEachFile != nullptr)
                                                              atEachFile (visited, abandoned);

                                                          return abandoned();
                                                      });
                                                  },
                                                  [this] { listingRead.signal(); },
                                                  [this] (const juce::File& folder) { landings.add (folder); } })
        {
        }

        std::atomic<int> listings { 0 }, filesVisited { 0 };
        juce::WaitableEvent listingRead;
        /** Message thread only. */
        juce::Array<juce::File> landings;
        // Last, so its listing thread has stopped before what it counts into goes.
        PresetsDisplay table;
    };
}

// Return ties the list to the preset its row shows, and the list opens a moment later: tied
// again there, it followed the preset that a listing landing in between put into the row.
TEST_F (ProcessorTest, ACategoryListOpenedFromTheKeyboardStaysOnItsPresetWhenRowsLandBeforeItShows)
{
    PresetTable t;
    t.write ("A.syx", "Alpha", lead);
    const auto beta = t.write ("B.syx", "Beta", bass);
    const auto gamma = t.write ("C.syx", "Gamma", woodwind);
    WatchedTable watched (t);
    auto& table = watched.table;
    t.page().addAndMakeVisible (table);
    table.setBounds (0, 0, 561, 602);
    table.loadData (t.folder);
    ASSERT_TRUE (listingLanded (table));
    ASSERT_TRUE (t.showFocused());
    const int row = 1;
    ASSERT_EQ (table.rows.getRow (row)->getStringAttribute ("name"), "Beta");
    auto* cell = dynamic_cast<CategoryColumnCustomComponent*> (table.table.getCellComponent (PresetsDisplay::categoryColumn, row));
    ASSERT_NE (cell, nullptr);
    ListsInside listsInside (table);
    cell->comboBox.setLookAndFeel (&listsInside);

    // Alpha leaves: the listing that puts Gamma into Beta's row is read and waits to land.
    t.folder.getChildFile ("A.syx").deleteFile();
    watched.listingRead.reset();
    table.reload();
    ASSERT_TRUE (watched.listingRead.wait (10000));

    cell->comboBox.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    bool listShown = false;
    juce::MessageManager::callAsync ([&listShown] { listShown = true; });
    ASSERT_GE (pumpMessagesUntil ([&] { return listShown && ! table.isListing(); }), 0);
    ASSERT_EQ (table.rows.getRow (row)->getStringAttribute ("name"), "Gamma") << "the rows landed before the list showed";
    ASSERT_TRUE (cell->comboBox.isPopupActive());

    cell->comboBox.setSelectedId (arp + 1, juce::sendNotificationSync);
    cell->comboBox.hidePopup();
    pumpMessagesFor (50);

    EXPECT_EQ (SysexReader (beta).getPresetCategory(), arp) << "the preset the key opened the list on takes the choice";
    EXPECT_EQ (SysexReader (gamma).getPresetCategory(), woodwind);
    EXPECT_TRUE (t.asked.empty());
    cell->comboBox.setLookAndFeel (&cell->comboLook);
}

TEST_F (ProcessorTest, ATableFillsFromTheMessageLoopWithOnlyTheNewestFolder)
{
    PresetTable t;
    const auto large = t.folder.getChildFile ("Large"), small = t.folder.getChildFile ("Small");
    // Released at the latest by the deadline, so a table going early never waits for ever.
    juce::WaitableEvent smallMayBeRead { true };
    const auto releaseSmall = [&smallMayBeRead] { smallMayBeRead.signal(); };
    WatchedTable watched (t, {}, [&] (const juce::File& folder)
    {
        if (folder == small)
            smallMayBeRead.wait (10000);
    });
    auto& table = watched.table;
    PresetFiles::writeMany (large, "Large", 1500);
    PresetFiles::writeMany (small, "Small", 3);

    // The folder asked for is the table's at once; its rows come when they are read.
    releaseSmall();
    t.page().selectorDirty = false;
    table.loadData (large);
    EXPECT_EQ (table.currentFolder, large);
    ASSERT_TRUE (listingLanded (table));
    EXPECT_EQ (table.getNumRows(), 1500);
    EXPECT_EQ (table.table.getNumRows(), 1500) << "the list was told";
    EXPECT_EQ (table.rows.getRow (0)->getStringAttribute ("name"), "Large 0");
    EXPECT_EQ (table.rows.getRow (1)->getStringAttribute ("name"), "Large 1") << "natural order";
    EXPECT_TRUE (t.page().selectorDirty.load());

    // A folder asked for while another is read: only the newest ever lands. The older
    // listing is read to its end and waits to land, the message loop held, when the newer
    // one is asked for. The newer one is held on the listing thread until the message loop
    // has passed the older one's turn to land, so the older one reaches the table: it is
    // dropped there, never shown.
    const auto other = t.folder.getChildFile ("Other");
    PresetFiles::writeMany (other, "Other", 1500);
    smallMayBeRead.reset();
    watched.listingRead.reset();
    table.loadData (other);
    ASSERT_TRUE (watched.listingRead.wait (10000));
    EXPECT_TRUE (table.isListing()) << "read, not landed";
    watched.landings.clear();
    table.loadData (small);
    EXPECT_EQ (table.currentFolder, small);

    bool otherHadItsTurn = false;
    juce::MessageManager::callAsync ([&otherHadItsTurn] { otherHadItsTurn = true; });
    ASSERT_GE (pumpMessagesUntil ([&] { return otherHadItsTurn; }), 0);
    releaseSmall();
    ASSERT_TRUE (listingLanded (table));
    pumpMessagesFor (50);
    EXPECT_EQ (watched.landings, juce::Array<juce::File> ({ small })) << "the folder left is never shown";
    ASSERT_EQ (table.getNumRows(), 3);
    EXPECT_EQ (table.rows.getRow (2)->getStringAttribute ("name"), "Small 2");

    // A sort asked for while the rows are read applies to the rows that land.
    table.loadData (large);
    table.sortOrderChanged (PresetsDisplay::categoryColumn, false);
    ASSERT_TRUE (listingLanded (table));
    EXPECT_EQ (table.rows.getRow (0)->getStringAttribute ("category"), "WOODWIND");
    EXPECT_EQ (table.rows.getRow (1499)->getStringAttribute ("category"), "ARP");

    // So does a search.
    table.searchText = "e 14";
    table.reload();
    ASSERT_TRUE (listingLanded (table));
    EXPECT_EQ (table.getNumRows(), 111) << "Large 14, 140..149, 1400..1499";
    EXPECT_FALSE (table.rows.getRow (0)->hasAttribute ("path"));
}

TEST_F (ProcessorTest, ASortOrdersTheRowsInMemoryWithoutReadingTheFolderAgain)
{
    PresetTable t;
    WatchedTable watched (t);
    auto& table = watched.table;
    t.write ("A.syx", "Delta", bass);
    t.write ("B.syx", "alpha", lead);
    t.write ("C.syx", "Charlie 10", arp);
    t.write ("D.syx", "Charlie 9", bass);
    t.write ("E.syx", "", woodwind);
    table.loadData (t.folder);
    ASSERT_TRUE (listingLanded (table));
    const int listings = watched.listings, visited = watched.filesVisited;
    ASSERT_EQ (visited, 5);

    const auto names = [&table]
    {
        juce::StringArray shown;

        for (int row = 0; row < table.getNumRows(); ++row)
            shown.add (table.rows.getRow (row)->getStringAttribute ("name") + "/" + table.files[table.fileIdOfRow (row)].getFileName());

        return shown.joinIntoString (",");
    };

    // Equal keys keep file order either way; names compare naturally, case ignored.
    struct Case { int column; bool forwards; const char* rows; };
    const Case cases[] = {
        { PresetsDisplay::nameColumn, false, "Delta/A.syx,Charlie 10/C.syx,Charlie 9/D.syx,alpha/B.syx,(empty)/E.syx" },
        { PresetsDisplay::categoryColumn, true, "Charlie 10/C.syx,Delta/A.syx,Charlie 9/D.syx,alpha/B.syx,(empty)/E.syx" },
        { PresetsDisplay::categoryColumn, false, "(empty)/E.syx,alpha/B.syx,Delta/A.syx,Charlie 9/D.syx,Charlie 10/C.syx" },
        { PresetsDisplay::nameColumn, true, "(empty)/E.syx,alpha/B.syx,Charlie 9/D.syx,Charlie 10/C.syx,Delta/A.syx" },
    };

    for (const auto& c : cases)
    {
        table.sortOrderChanged (c.column, c.forwards);
        EXPECT_FALSE (table.isListing()) << c.rows;
        EXPECT_EQ (names(), c.rows);
        EXPECT_EQ (table.rows.getTable().getChildByName ("DATA")->getChildElement (1), table.rows.getRow (1)) << "row n is child n";
    }

    pumpMessagesFor (50);
    EXPECT_EQ (watched.listings, listings) << "no listing for a sort";
    EXPECT_EQ (watched.filesVisited, visited) << "no file read for a sort";
}

// A sort orders the rows in memory on the message thread: over a folder of 50,000 presets it
// held the window longer than a frame.
TEST_F (ProcessorTest, SortingAFolderOfFiftyThousandPresetsHoldsTheWindowLessThanAFrame)
{
    PresetTable t;
    // In memory where the system has it: 50,000 files on a disk that discards every block
    // freed take a minute to remove.
    const TemporaryFolder inMemory ("qln52-sort-", nullptr, juce::File ("/dev/shm").isDirectory() ? "/dev/shm" : nullptr);
    const auto large = inMemory.getFolder();
    PresetFiles::writeMany (large, "Large", 50000);
    t.table().loadData (large);
    ASSERT_TRUE (listingLanded (t.table(), 120000));
    ASSERT_EQ (t.table().getNumRows(), 50000);

    struct Sort { int column; bool forwards; };
    const Sort sorts[] = { { PresetsDisplay::categoryColumn, true }, { PresetsDisplay::categoryColumn, false },
                           { PresetsDisplay::nameColumn, false }, { PresetsDisplay::nameColumn, true } };

    for (const auto& sort : sorts)
    {
        MessageThreadStallWatcher watcher;
        watcher.time ([&] { t.table().sortOrderChanged (sort.column, sort.forwards); });
        bool settled = false;
        juce::MessageManager::callAsync ([&settled] { settled = true; });
        ASSERT_TRUE (watcher.runUntil ([&] { return settled; }));
        EXPECT_LT (watcher.longestMilliseconds(), MessageThreadStallWatcher::frameBudgetMilliseconds)
            << "the longest message-thread task of a sort by column " << sort.column << ", against a frame";
    }

    EXPECT_EQ (t.table().rows.getRow (0)->getStringAttribute ("name"), "Large 0");
}

TEST_F (ProcessorTest, ATableGoingWhileItsListingIsReadStopsTheListingAtTheNextFileAndLandsNothing)
{
    const auto folder = DataFolder::presetsLibrary().getChildFile ("Large");
    PresetFiles::writeMany (folder, "Large", 4000);

    // A table of the page's that goes while the page stays, to hear of anything it lands.
    // Its listing holds at the hundredth file until the table's going asks it to stop, or
    // until a deadline, as for a listing that never hears of the stop.
    PresetTable t;
    constexpr int heldAt = 100;
    juce::WaitableEvent held;
    std::atomic<int> visited { 0 };
    std::atomic<bool> stopHeard { false };
    auto going = std::make_unique<WatchedTable> (t, [&] (int filesVisited, const PresetFolderListing::Abandoned& abandoned)
    {
        visited = filesVisited;

        if (filesVisited != heldAt)
            return;

        held.signal();
        const auto deadline = juce::Time::getMillisecondCounter() + 5000;

        while (! abandoned() && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (1);

        stopHeard = abandoned();
    });

    // A first listing shows its listing thread is up and waiting for the next.
    going->table.loadData (t.folder);
    ASSERT_TRUE (listingLanded (going->table));
    t.page().selectorDirty = false;
    going->table.loadData (folder);
    ASSERT_TRUE (held.wait (10000));
    going.reset();

    EXPECT_TRUE (stopHeard.load());
    EXPECT_EQ (visited.load(), heldAt) << "no file read after the stop, of 4000";
    pumpMessagesFor (20);   // a listing landing now would find no table
    EXPECT_FALSE (t.page().selectorDirty.load()) << "nothing landed";
}

TEST_F (ProcessorTest, TheTableFilledFromItsListingThreadIsDrawnRowByRow)
{
    PresetTable t;
    const auto folder = t.folder.getChildFile ("Drawn");
    PresetFiles::writeMany (folder, "Drawn", 40);
    t.table().loadData (folder);
    ASSERT_TRUE (t.landed());
    t.run (50);

    const auto onPage = LookTestSupport::onPage (LookTestSupport::snapshot (t.table()));
    LookTestSupport::keepSnapshot (onPage, "preset-table-listed.png");

    // Each of the first rows has its grey separator line at its foot and its name drawn in it.
    const int rowHeight = t.table().table.getRowHeight();
    const int visibleRows = t.table().getHeight() / rowHeight;
    ASSERT_GE (visibleRows, 20);

    for (int row = 0; row < visibleRows - 1; ++row)
    {
        const auto area = t.table().table.getRowPosition (row, true);
        const int foot = area.getBottom() - 1;
        EXPECT_EQ (onPage.getPixelAt (5, foot), juce::Colour (169, 169, 169)) << row;

        bool nameInk = false;
        const int nameLeft = t.table().table.getHeader().getColumnPosition (1).getX();

        for (int y = area.getY() + 2; y < foot - 1 && ! nameInk; ++y)
            for (int x = nameLeft; x < nameLeft + 60 && ! nameInk; ++x)
                nameInk = onPage.getPixelAt (x, y).getRed() > 100;

        EXPECT_TRUE (nameInk) << "row " << row << " shows its name";
    }
}

//==============================================================================
namespace
{
    /** What stands in a preset's place when it cannot be loaded. */
    enum class Unloadable { damagedDump, fifo, unreadable };

    const char* nameOf (Unloadable kind)
    {
        switch (kind)
        {
            case Unloadable::damagedDump:  return "a damaged dump";
            case Unloadable::fifo:         return "a FIFO";
            case Unloadable::unreadable:   return "a preset of mode 000";
        }

        return "";
    }

    /** Turns a listed preset's file into one that cannot be loaded; false where that cannot be
        shown (the superuser reads a file of any mode). */
    bool makeUnloadable (Unloadable kind, const juce::File& file)
    {
        switch (kind)
        {
            case Unloadable::damagedDump:
            {
                auto dump = SysexReader (file).sysexData;
                static_cast<juce::uint8*> (dump.getData())[500] = 0x80;
                return file.replaceWithData (dump.getData(), dump.getSize());
            }

            case Unloadable::fifo:
                return file.deleteFile() && ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;

            case Unloadable::unreadable:
                return ::geteuid() != 0 && ::chmod (file.getFullPathName().toRawUTF8(), 0) == 0;
        }

        return false;
    }

}

// A load that failed still made its file the current one: SAVE then wrote the edited sound into
// the damaged file instead of the file being edited.
TEST_F (ProcessorTest, AFailedLoadFromTheTableChangesNothingAndSaveStillGoesIntoTheEditedFile)
{
    for (const auto kind : { Unloadable::damagedDump, Unloadable::fifo, Unloadable::unreadable })
    {
        PresetTable t;
        const auto edited = t.write ("Edited.syx", "Edited", bass);
        const auto broken = t.write ("Broken.syx", "Broken", lead);
        ASSERT_TRUE (t.show());
        const int brokenRow = t.rowOf ("Broken");
        t.table().loadPresetOfRow (t.rowOf ("Edited"));
        const int editedRow = t.table().activeRow;
        t.processor().editCurrentPreset ([] (SysexReader& p) { p.setPresetCategory (arp); });
        t.processor().settingsFile->setValue ("PresetSelectorFolder", "/elsewhere");

        if (! makeUnloadable (kind, broken))
            continue;   // not to be shown here

        const auto brokenBytes = bytesOfFile (broken);
        t.table().loadPresetOfRow (brokenRow);

        EXPECT_EQ (t.messagesTitled ("Error : Drel Quillatern 52"), 1) << nameOf (kind) << ": the user is told";
        EXPECT_EQ (t.page().currentFile, edited) << nameOf (kind);
        EXPECT_EQ (t.table().activeRow, editedRow) << nameOf (kind);
        EXPECT_EQ (t.processor().settingsFile->getValue ("PresetSelectorFolder"), "/elsewhere") << nameOf (kind);
        EXPECT_EQ (t.processor().copyOfCurrentPreset().getPresetName(), "Edited") << nameOf (kind) << ": the sound stays";
        EXPECT_EQ (t.processor().copyOfCurrentPreset().getPresetCategory(), arp) << nameOf (kind);

        t.takeEditBufferDumps();   // the loads' dumps reach the instrument before it is edited
        t.instrument.editBuffer.setPresetName ("Saved From Panel");
        t.built.processor->editor->findButton ("save_k")->triggerClick();

        EXPECT_TRUE (t.runUntil ([&] { return PresetFiles::nameIn (edited) == "Saved From Panel"; })) << nameOf (kind);
        EXPECT_EQ (bytesOfFile (broken), brokenBytes) << nameOf (kind) << ": the file that failed to load is untouched";
        ::chmod (broken.getFullPathName().toRawUTF8(), 0600);
    }
}

// A rename of a preset that could not be read deleted it and wrote the current sound under the
// new name when a failed load had made it current, or when it could no longer be read after a load.
TEST_F (ProcessorTest, ARenameNeverRemovesAPresetItCouldNotRead)
{
    for (const bool loadedFirst : { false, true })
        for (const auto kind : { Unloadable::damagedDump, Unloadable::fifo, Unloadable::unreadable })
        {
            PresetTable t;
            t.write ("Current.syx", "Current", bass);
            const auto broken = t.write ("Broken.syx", "Broken", lead);
            ASSERT_TRUE (t.show());
            t.table().loadPresetOfRow (t.rowOf (loadedFirst ? "Broken" : "Current"));
            const int fileId = t.table().fileIdOfRow (t.rowOf ("Broken"));

            if (! makeUnloadable (kind, broken))
                continue;   // not to be shown here

            const auto brokenBytes = bytesOfFile (broken);

            if (! loadedFirst)
                t.table().loadPresetOfRow (t.rowOf ("Broken"));

            t.table().setPresetName (fileId, "Renamed");

            const auto what = juce::String (nameOf (kind)) + (loadedFirst ? ", loaded before" : ", failed to load");
            EXPECT_TRUE (broken.exists()) << what;
            EXPECT_EQ (bytesOfFile (broken), brokenBytes) << what;
            EXPECT_FALSE (t.folder.getChildFile ("Renamed.syx").exists()) << what << ": no other sound under the new name";
            ::chmod (broken.getFullPathName().toRawUTF8(), 0600);
        }
}

// The table's rename of a preset that is a link wrote a private copy under the new name and
// removed the link: the shared preset kept its old name, and the folders sharing it lost touch.
TEST_F (ProcessorTest, RenamingALinkedPresetRenamesTheLinkAndTheSharedPresetItLeadsTo)
{
    struct Case { const char* typed; const char* linkAfter; const char* sharedName; const char* box; };
    const Case cases[] = {
        { "Shared Keys", "Shared Keys.syx", "Shared Keys", "" },
        { "Taken", "Keys.syx", "Keys", "Warning : Drel Quillatern 52" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        PresetTable t;
        TemporaryFolder elsewhere;
        const auto listed = t.write ("Keys.syx", "Keys", lead);
        const auto taken = t.write ("Taken.syx", "Was Taken", bass);
        const auto shared = elsewhere / "Keys.syx";
        ASSERT_TRUE (LinkedFiles::putBehindLink (listed, shared));
        const auto linkText = LinkedFiles::linkText (listed);
        ASSERT_TRUE (t.show());

        auto* cell = t.nameCell (t.rowOf ("Keys"));
        ASSERT_NE (cell, nullptr);
        cell->label.setText (c.typed, juce::sendNotificationSync);
        pumpMessagesFor (50);
        ASSERT_TRUE (t.landed());

        const auto link = t.folder.getChildFile (c.linkAfter);
        EXPECT_TRUE (link.isSymbolicLink()) << "a link stays a link";
        EXPECT_EQ (LinkedFiles::linkText (link), linkText);
        EXPECT_EQ (fileNamesIn (t.folder), juce::StringArray ({ c.linkAfter, "Taken.syx" }));
        EXPECT_EQ (PresetFiles::nameIn (shared), c.sharedName);
        EXPECT_EQ (SysexReader (shared).getPresetCategory(), lead);
        EXPECT_EQ (PresetFiles::nameIn (taken), "Was Taken");
        ASSERT_EQ (t.asked.size(), juce::String (c.box).isEmpty() ? 0u : 1u);

        if (! t.asked.empty())
        {
            EXPECT_EQ (t.asked[0].title, c.box);
        }
    }
}
