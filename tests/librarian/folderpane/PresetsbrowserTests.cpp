/*
 * Drives the librarian page's folder pane through clicks, menus, dialogs and drops on a temporary
 * data folder, and compares the tree, the table, the remembered setting and the disk. A test
 * starts once the fixture's page has its first folder rows. File work runs as jobs, so tests that
 * drop, paste or delete call jobsEnded before they look at the disk. Dialogs are answered at once
 * by a responder that keeps each request in asked, which also shows when no dialog came up. Folder
 * listings arrive through the message loop, so a row that should appear or vanish is awaited with
 * waitFor.
 */
#include <unistd.h>
#include "DesktopTrash.h"
#include "Dialogs.h"
#include "DragDescription.h"
#include "HardwareBank.h"
#include "ListingLanded.h"
#include "LookTestSupport.h"
#include "MessagePump.h"
#include "NamedEntry.h"
#include "PanelLibrarian.h"
#include "PointerInput.h"
#include "PresetFiles.h"
#include "PresetsDisplay.h"
#include "ProcessorFixture.h"
#include "TemporaryFolder.h"
#include "WindowManagerNotices.h"

namespace
{
    /** A librarian page on a fresh data folder, its folder pane read to the end, a private
        trash and a responder that answers every dialog and keeps what was asked. */
    class PresetsbrowserTest : public ProcessorTest
    {
    protected:
        void SetUp() override
        {
            // Made before the page is built, so that its first listing can hold them. User is not
            // made here; waiting for its row too means the library's own folders have reached the
            // tree before a test begins.
            library.getChildFile ("Bass/Deep").createDirectory();
            library.getChildFile ("Leads").createDirectory();
            built = build();
            page = std::make_unique<PanelLibrarian> (built.processor.get());
            page->setBounds (0, 0, PanelLibrarian::designWidth, PanelLibrarian::designHeight);
            answerTextWith ({});
            ASSERT_TRUE (waitFor ([this] { return hasRow (library.getChildFile ("Bass/Deep")) && hasRow (library.getChildFile ("User")); }))
                << "rows: " << rowNames();
        }

        void TearDown() override
        {
            // Both settings outlive the fixture. The responder holds a pointer to this test, and a
            // modifier left down by a drop test that stopped early would turn a later move into a
            // copy.
            Dialogs::setResponder ({});
            juce::ModifierKeys::currentModifiers = {};
        }

        Presetsbrowser& pane()          { return *page->presetsbrowser; }
        FileTreeBrowser& tree()         { return *pane().tree; }
        PresetsDisplay& table()         { return *page->presetsDisplay; }
        // The fallback text tells a setting that was never written from one that was emptied,
        // which reads as "".
        juce::String remembered()       { return built.processor->settingsFile->getValue (Presetsbrowser::folderSettingKey, "(absent)"); }

        /** OK with `text` for text entries; `ok` for every question. */
        void answerTextWith (const juce::String& text, bool ok = true)
        {
            // Text and ok are captured by value because the responder is used long after this call
            // has returned. A further call replaces the responder but keeps what was asked so far;
            // tests that count requests in several rounds clear asked themselves.
            Dialogs::setResponder ([this, text, ok] (const Dialogs::Request& request)
            {
                asked.push_back (request);
                return Dialogs::Answer { ok, {}, text };
            });
        }

        static bool waitFor (const std::function<bool()>& condition, int milliseconds = 10000)
        {
            for (int waited = 0; waited < milliseconds; waited += 10)
            {
                if (condition())
                    return true;

                pumpMessagesFor (10);
            }

            // One more look after the last pump, so that a change landing in the final 10 ms still
            // counts.
            return condition();
        }

        // Matches on the full path, which the rows carry as their unique name, so folders of the
        // same name in different parents are told apart. Returns null if the folder has no row,
        // which includes a folder inside a closed parent.
        juce::TreeViewItem* itemOf (const juce::File& folder)
        {
            for (int row = 0; row < tree().getNumRowsInTree(); ++row)
                if (auto* item = tree().getItemOnRow (row); item != nullptr && item->getUniqueName() == folder.getFullPathName())
                    return item;

            return nullptr;
        }

        std::string rowNames()
        {
            juce::StringArray names;
            for (int row = 0; row < tree().getNumRowsInTree(); ++row)
                names.add (tree().getItemOnRow (row)->getUniqueName().fromLastOccurrenceOf ("/", false, false));
            return names.joinIntoString (", ").toStdString();
        }

        bool hasRow (const juce::File& folder)   { return itemOf (folder) != nullptr; }

        /** The page's file jobs have ended and told their ends. */
        bool jobsEnded()   { return waitFor ([this] { return ! page->fileJobs.isBusy(); }); }

        /** The middle of the folder's row, in tree coordinates. */
        juce::Point<int> rowCentre (const juce::File& folder)
        {
            // A folder without a row gives (0, 0), a point that still lies in the tree, so a
            // caller must know that the row is there.
            auto* item = itemOf (folder);
            // The item's own position spans its open sub-folders too.
            return item != nullptr ? item->getItemPosition (true).withHeight (item->getItemHeight()).getCentre() : juce::Point<int>();
        }

        // Hands the press and the release straight to the component that holds the rows, so the
        // page needs no window on the desktop. The point is converted from the tree to that
        // component, whose origin moves when the tree is scrolled.
        void clickRow (const juce::File& folder, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
        {
            auto* rows = tree().getViewport()->getViewedComponent();
            const auto at = rows->getLocalPoint (&tree(), rowCentre (folder)).toFloat();
            const auto now = juce::Time::getCurrentTime();
            juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                    rows, rows, now, at, now, 1, false);
            rows->mouseDown (event);
            rows->mouseUp (event);
        }

        // Only builds the event; the caller passes it to the pane's mouseDown. The point lies
        // below the rows at the page's design size.
        juce::MouseEvent paneClick (juce::ModifierKeys mods)
        {
            const auto now = juce::Time::getCurrentTime();
            const juce::Point<float> at (100.0f, 590.0f);
            return { juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                     &pane(), &pane(), now, at, now, 1, false };
        }

        // The point is in the coordinates of the component that receives the drag, so one helper
        // serves drops on the tree and on the pane.
        juce::DragAndDropTarget::SourceDetails dragOnto (const juce::String& description, juce::Point<int> at)
        {
            return { description, &table(), at };
        }

        // Empty only while the rows do not fill the tree's height, which holds for the few folders
        // these tests make.
        juce::Point<int> belowTheRows()   { return { 100, tree().getHeight() - 5 }; }

        static juce::StringArray itemsOf (const juce::PopupMenu& menu)
        {
            juce::StringArray texts;

            // The iterator starts before the first item, so next() has to succeed before getItem
            // may be called.
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                texts.add (it.getItem().text);

            return texts;
        }

        static juce::StringArray namesIn (const juce::File& folder)
        {
            juce::StringArray names;

            for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
                names.add (entry.getFileName());

            // A directory listing has no promised order, so the names are sorted before they are
            // compared. A space sorts before a full stop, which is why "Saw copy 1.syx" stands
            // ahead of "Saw.syx" in the expected lists.
            names.sort (true);
            return names;
        }

        // The order of these members matters. The temporary data folder must be in place before
        // library asks DataFolder for its path, and since members are destroyed in reverse, the
        // page goes before the processor it was given a pointer to.
        TemporaryFolder dataHome { "qln52-data-", "XDG_DATA_HOME" };
        const juce::File library = DataFolder::presetsLibrary();
        Built built;
        std::unique_ptr<PanelLibrarian> page;
        std::vector<Dialogs::Request> asked;
    };
}

TEST_F (PresetsbrowserTest, TheTreeShowsEveryFolderOpenAndNoFileAndStartsWithNothingSelected)
{
    EXPECT_EQ (tree().getSelectedFile(), juce::File());
    EXPECT_EQ (table().currentFolder, library);
    EXPECT_TRUE (hasRow (library.getChildFile ("Drel Virid/Factory Presets")));
    EXPECT_TRUE (hasRow (library.getChildFile ("Leads")));
    EXPECT_FALSE (hasRow (library)) << "the library itself is the hidden root";

    // A row's unique name is a path, so the disk itself can say whether the row stands for a
    // folder.
    for (int row = 0; row < tree().getNumRowsInTree(); ++row)
        EXPECT_TRUE (juce::File (tree().getItemOnRow (row)->getUniqueName()).isDirectory()) << row;

    // 27 units high at the pane's design width, in proportion otherwise.
    EXPECT_EQ (tree().getWidth(), 336);
    EXPECT_EQ (tree().getItemHeight(), 27);
    // With null for both arguments, the pane must still be able to be built and destroyed on its
    // own.
    EXPECT_EQ (Presetsbrowser (nullptr, nullptr).thread.getThreadName(), "thread");
}

TEST_F (PresetsbrowserTest, ChoosingAFolderShowsItInTheTableAndRemembersIt)
{
    const auto bass = library.getChildFile ("Bass"), deep = library.getChildFile ("Bass/Deep");

    clickRow (bass);
    EXPECT_EQ (tree().getSelectedFile(), bass);
    EXPECT_EQ (table().currentFolder, bass);
    EXPECT_EQ (remembered(), bass.getFullPathName());

    // The same outcome as a click, reached through the call that other code uses: the table and
    // the setting both follow.
    pane().selectFolder (deep);
    EXPECT_EQ (table().currentFolder, deep);
    EXPECT_EQ (remembered(), deep.getFullPathName());

    // Control-click (the command click here): no folder, the library shown, the setting kept.
    clickRow (deep, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (tree().getSelectedFile(), juce::File());
    EXPECT_EQ (table().currentFolder, library);
    EXPECT_EQ (remembered(), deep.getFullPathName());

    // A click on the empty area below the rows empties the setting.
    clickRow (bass);
    // The event below is given to the pane directly and would arrive even if the tree covered this
    // point, so it is checked first that a real click there would reach the pane.
    ASSERT_EQ (pane().getComponentAt (100, 590), &pane()) << "the empty area is the pane's";
    pane().mouseDown (paneClick (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    EXPECT_EQ (tree().getSelectedFile(), juce::File());
    EXPECT_EQ (table().currentFolder, library);
    EXPECT_EQ (remembered(), "");
}

TEST_F (PresetsbrowserTest, EveryClickOnARowSortsTheTableAgainByThePagesBrighterArrow)
{
    const auto bass = library.getChildFile ("Bass");
    // By name Arp comes first, by category (ARP before BASS) Zed does.
    PresetFiles::write (bass, "1.syx", "Arp", 5);
    PresetFiles::write (bass, "2.syx", "Zed", 18);
    juce::ToggleButton nameSort, categorySort;
    pane().setSortButtons (&nameSort, &categorySort);

    const auto plain = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto control = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    // The arrow with the higher alpha names the column and that button's toggle state gives the
    // direction. In the first case name is at 1.0 against 0.4 and its toggle is off, so the table
    // sorts by name backwards and Zed leads. In the third both are at 1.0: category wins the tie,
    // its toggle is on, and ARP before BASS puts Zed first again. The last is a control-click,
    // which deselects the folder, so no first row is looked at, but the sort must still happen.
    struct Case { float nameAlpha, categoryAlpha; bool nameOn, categoryOn; juce::ModifierKeys mods; int column; bool forwards; const char* firstRow; };
    const Case cases[] = {
        { 1.0f, 0.4f, false, true,  plain,   PresetsDisplay::nameColumn,     false, "Zed" },
        { 0.4f, 1.0f, true,  false, plain,   PresetsDisplay::categoryColumn, false, "Arp" },
        { 1.0f, 1.0f, true,  true,  plain,   PresetsDisplay::categoryColumn, true,  "Zed" },
        { 1.0f, 0.4f, true,  false, control, PresetsDisplay::nameColumn,     true,  nullptr },
    };

    for (const auto& c : cases)
    {
        // The table sorted otherwise beforehand, so only the click can have sorted it.
        table().sortOrderChanged (c.column == PresetsDisplay::nameColumn ? PresetsDisplay::categoryColumn : PresetsDisplay::nameColumn, ! c.forwards);
        nameSort.setAlpha (c.nameAlpha);
        categorySort.setAlpha (c.categoryAlpha);
        // Set without notification, so that the buttons themselves cannot cause a sort.
        nameSort.setToggleState (c.nameOn, juce::dontSendNotification);
        categorySort.setToggleState (c.categoryOn, juce::dontSendNotification);
        clickRow (bass, c.mods);

        EXPECT_EQ (table().rows.getSortColumn(), c.column) << c.nameAlpha << " " << c.categoryAlpha;
        EXPECT_EQ (table().rows.isSortedForwards(), c.forwards) << c.nameAlpha << " " << c.categoryAlpha;

        if (c.firstRow != nullptr)
        {
            ASSERT_EQ (table().currentFolder, bass);
            // The sort order is known at once, but the rows come from a listing that arrives
            // later, so row 0 may be read only after it has landed.
            ASSERT_TRUE (listingLanded (table()));
            EXPECT_EQ (table().rows.getRow (0)->getStringAttribute ("name"), c.firstRow);
        }
    }
}

TEST_F (PresetsbrowserTest, AFolderThatCannotBeFoundLeavesNoFolderSelected)
{
    const auto leads = library.getChildFile ("Leads");
    pane().selectFolder (leads);
    ASSERT_EQ (tree().getSelectedFile(), leads);

    // Three ways of not being found: a path in the library where no folder is, a folder outside
    // the library, and no path at all.
    for (const auto& missing : { library.getChildFile ("Gone"), juce::File ("/tmp"), juce::File() })
    {
        // Leads is chosen again for each case, so that there is a selection to lose; otherwise the
        // second and third cases would pass without anything having happened.
        pane().selectFolder (leads);
        pane().selectFolder (missing);
        EXPECT_EQ (tree().getSelectedFile(), juce::File()) << missing.getFullPathName();
        EXPECT_EQ (table().currentFolder, library) << missing.getFullPathName();
    }
}

TEST_F (PresetsbrowserTest, ARememberedFolderDeletedBeforeStartIsNotSelected)
{
    const auto gone = library.getChildFile ("Leads");
    built.processor->settingsFile->setValue (Presetsbrowser::folderSettingKey, gone.getFullPathName());
    // The first page goes before the folder does, so the deletion happens while no pane is open,
    // and the second page reads a library that never had it in view.
    page.reset();
    gone.deleteRecursively();
    page = std::make_unique<PanelLibrarian> (built.processor.get());
    // Loading must have ended as well: a row for Bass alone would not show that the listing is
    // complete and that Leads is really absent from it.
    ASSERT_TRUE (waitFor ([this] { return ! pane().isLoading() && hasRow (library.getChildFile ("Bass")); }));

    // The setting still holds the deleted folder's path, and selecting it must end with the
    // library shown.
    pane().selectFolder (juce::File (remembered()));
    EXPECT_EQ (tree().getSelectedFile(), juce::File());
    EXPECT_EQ (table().currentFolder, library);
}

TEST_F (PresetsbrowserTest, EveryFolderMenuOffersDeleteExceptForTheProtectedOnesAndPasteOnlyAfterACopy)
{
    const juce::StringArray plain { "New Folder", "Rename", "Open Folder Location", "Delete" };
    const juce::StringArray protectedOne { "New Folder", "Rename", "Open Folder Location" };
    struct Case { juce::File folder; juce::StringArray items; };
    // Protection goes by name and not by place: Bass/User is protected two levels down, while
    // Bass/user, in lower case, is an ordinary folder. Neither is made on disk here, as the menu
    // is built from the path alone.
    const Case cases[] = {
        { library.getChildFile ("Bass"), plain },
        { library.getChildFile ("User"), protectedOne },
        { library.getChildFile ("Drel Virid/Factory Presets"), protectedOne },
        { library.getChildFile ("Bass/User"), protectedOne },
        { library.getChildFile ("Bass/user"), plain },
    };

    for (const auto& c : cases)
        EXPECT_EQ (itemsOf (pane().folderMenu (c.folder)), c.items) << c.folder.getFullPathName();

    const auto copied = PresetFiles::write (library.getChildFile ("Leads"), "Bass.syx", "Bass");
    // Filling the table's list by hand takes the place of a copy made there. Paste is then offered
    // on a protected folder too, since adding to it is allowed.
    table().copiedFiles.add (copied.getFullPathName());
    EXPECT_EQ (itemsOf (pane().folderMenu (library.getChildFile ("User"))),
               juce::StringArray ({ "New Folder", "Rename", "Open Folder Location", "Paste" }));

    // The clicked row is selected before its menu opens, so the paste goes into it.
    clickRow (library.getChildFile ("Bass"));
    pane().folderMenuItemChosen (Presetsbrowser::pasteItem, library.getChildFile ("Bass"));
    ASSERT_TRUE (jobsEnded());
    EXPECT_TRUE (library.getChildFile ("Bass/Bass.syx").existsAsFile());
    EXPECT_TRUE (copied.existsAsFile());
    // The list is emptied by the paste, so one copy can be pasted once and the Paste item goes
    // from the menus again.
    EXPECT_TRUE (table().copiedFiles.isEmpty());
    EXPECT_EQ (itemsOf (Presetsbrowser::backgroundMenu()), juce::StringArray { "New Folder" });

    // The menu's New Folder is the page's dialog.
    int newFolderAsked = 0;
    // Replaces the page's own handler, so the choice is counted and no dialog is opened.
    pane().onNewFolder = [&] { ++newFolderAsked; };
    pane().folderMenuItemChosen (Presetsbrowser::newFolderItem, library.getChildFile ("Bass"));
    EXPECT_EQ (newFolderAsked, 1);
}

TEST_F (PresetsbrowserTest, AFolderMenuStaysOpenWhenTheWindowManagerAnswersTheClickThatOpenedIt)
{
    // The page in a window with the system's title bar, as the standalone program shows it.
    juce::DocumentWindow window ("Librarian", juce::Colours::black, juce::DocumentWindow::closeButton);
    window.setUsingNativeTitleBar (true);
    // The window only borrows the page, which still belongs to the fixture; it is taken out again
    // at the end, before the window is destroyed.
    window.setContentNonOwned (page.get(), true);
    window.setVisible (true);
    ASSERT_TRUE (waitFor ([this] { return page->isShowing() && page->getPeer() != nullptr; }));

    const auto menuIsOpen = []
    {
        // An open JUCE popup menu is the current modal component, and its window has the name
        // "menu".
        auto* modal = juce::Component::getCurrentlyModalComponent();
        return modal != nullptr && modal->getName() == "menu";
    };

    const auto leads = library.getChildFile ("Leads");
    PointerInput::clickAt (tree(), rowCentre (leads), juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE (menuIsOpen());
    EXPECT_EQ (pane().getSelectedFolder(), leads);

    // A window manager that raises or focuses the window on that click tells it so; the
    // menu is the user's until they choose or dismiss it.
    WindowManagerNotices::sendConfigured (*window.getPeer());
    // A dismissal need not come in the same moment as the notice, so messages run for 300 ms
    // before the menu is looked for; an immediate check could pass too early.
    pumpMessagesFor (300);
    EXPECT_TRUE (menuIsOpen());

    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (waitFor ([&] { return ! menuIsOpen(); }));
    window.clearContentComponent();
}

TEST_F (PresetsbrowserTest, RenamingGivesALegalNameAndNeverRemovesAnEntryThatHoldsSomething)
{
    struct Case { const char* what; const char* typed; const char* existing; bool existingIsFile; bool hasPreset;
                  const char* afterwards; bool error; };
    // The dot in "A.B" is replaced, giving A_B, while "~Drums" keeps its tilde. Pads gives way
    // only when it is an empty folder; with a preset inside, or as a plain file, it stays and an
    // error follows. The same name and an empty one leave Keys as it was without an error. In the
    // two error cases, afterwards names the place where Organ.syx must not turn up.
    const Case cases[] = {
        { "legal name",         "A.B",   nullptr,  false, false, "A_B",   false },
        { "not a home folder",  "~Drums", nullptr, false, false, "~Drums", false },
        { "onto presets",       "Pads",  "Pads",   false, true,  "Pads",  true },
        { "onto a file",        "Pads",  "Pads",   true,  false, "Pads",  true },
        { "onto an empty one",  "Pads",  "Pads",   false, false, "Pads",  false },
        { "same name",          "Keys",  nullptr,  false, false, "Keys",  false },
        { "empty name",         "",      nullptr,  false, false, "Keys",  false },
    };

    for (const auto& c : cases)
    {
        const auto keys = library.getChildFile ("Keys");
        keys.createDirectory();
        PresetFiles::write (keys, "Organ.syx", "Organ");
        const auto existing = c.existing != nullptr ? library.getChildFile (c.existing) : juce::File();

        if (c.existingIsFile)
            existing.replaceWithText ("not a folder");
        else if (c.existing != nullptr)
            existing.createDirectory();

        if (c.hasPreset)
            PresetFiles::write (existing, "Pad.syx", "Pad");

        pane().refreshFolders();
        // Keys is made afresh for each case, so its row may be missing or left from an earlier
        // listing until the refresh has ended, and selecting it sooner could fail.
        ASSERT_TRUE (waitFor ([&] { return ! pane().isLoading() && hasRow (keys); })) << c.what;
        pane().selectFolder (keys);
        ASSERT_EQ (table().currentFolder, keys) << c.what;
        asked.clear();
        answerTextWith (c.typed);
        pane().folderMenuItemChosen (Presetsbrowser::renameItem, keys);
        pumpMessagesFor (30);

        ASSERT_GE (asked.size(), 1u) << c.what;
        EXPECT_EQ (asked[0].title, "Rename Folder") << c.what;
        EXPECT_EQ (asked[0].text, "Please enter a new name :") << c.what;
        EXPECT_EQ (asked[0].initialText, "Keys") << c.what;
        EXPECT_EQ (asked[0].look, Dialogs::Look::librarian) << c.what;
        // Compared as two truth values, so it works both ways: an error case needs exactly a
        // second dialog titled Error, and the other cases must not show one.
        EXPECT_EQ (asked.size() == 2 && asked[1].title == "Error", c.error) << c.what;

        // NamedEntry::in is used because JUCE's getChildFile takes a name that begins with a tilde
        // as an absolute path, which would lead "~Drums" out of the library.
        const auto renamed = NamedEntry::in (library, c.afterwards);
        const auto moved = ! c.error;
        EXPECT_EQ (renamed.getChildFile ("Organ.syx").existsAsFile(), moved) << c.what;
        // Organ.syx must be in one place only. After Keys becomes A_B it is gone from Keys; after
        // a refused rename to Pads it is still in Keys; and where the name did not change, both
        // checks look at the same file.
        EXPECT_EQ (keys.getChildFile ("Organ.syx").existsAsFile(), ! moved || renamed == keys) << c.what;
        if (c.hasPreset)
        {
            EXPECT_TRUE (existing.getChildFile ("Pad.syx").existsAsFile()) << c.what;
        }
        if (c.existingIsFile)
        {
            EXPECT_EQ (existing.loadFileAsString(), "not a folder") << c.what;
        }
        if (moved)
        {
            EXPECT_EQ (table().currentFolder, renamed) << c.what << ": the table follows the folder";
        }

        // Clears what the cases can leave behind, since a Pads left over from one case would stand
        // in the way of the next. The names go through NamedEntry::in here above all, because a
        // tilde read as a home folder would be deleted with everything in it.
        for (const auto* name : { "Keys", "A_B", "Pads", "~Drums" })
            NamedEntry::in (library, name).deleteRecursively();
        library.getChildFile ("Pads").deleteFile();
    }
}

TEST_F (PresetsbrowserTest, DeletingAsksFirstAndPutsTheFolderInTheTrash)
{
    const auto leads = library.getChildFile ("Leads");
    PresetFiles::write (leads, "Saw.syx", "Saw");
    pane().selectFolder (leads);

    // Cancel comes first, on the same folder: it has to survive that round for the OK round to
    // have something to delete.
    for (const bool ok : { false, true })
    {
        asked.clear();
        answerTextWith ({}, ok);
        pane().folderMenuItemChosen (Presetsbrowser::deleteItem, leads);
        pumpMessagesFor (30);
        ASSERT_TRUE (jobsEnded());

        ASSERT_FALSE (asked.empty());
        EXPECT_EQ (asked[0].kind, Dialogs::Kind::okCancel);
        EXPECT_EQ (asked[0].title, "Warning");
        EXPECT_EQ (asked[0].text, "\nThe selected folder will be deleted.\n\nAre you sure  ?");
        EXPECT_EQ (leads.isDirectory(), ! ok);
    }

    // The desktop trash keeps the folder itself under files and a note of where it came from under
    // info, with the path encoded. Both are needed for a file manager to restore it.
    EXPECT_TRUE ((dataHome / "Trash/files/Leads/Saw.syx").existsAsFile());
    EXPECT_TRUE ((dataHome / "Trash/info/Leads.trashinfo").loadFileAsString().contains ("Path=" + DesktopTrash::encodePath (leads.getFullPathName())));
    // The row goes only when the next listing lands, later than the end of the job, so it is
    // awaited.
    EXPECT_TRUE (waitFor ([&] { return ! hasRow (leads); }));
    EXPECT_EQ (table().currentFolder, library) << "the table no longer shows the folder that went";

    // The protected folders are never deleted, whatever asks.
    answerTextWith ({}, true);
    pane().folderMenuItemChosen (Presetsbrowser::deleteItem, library.getChildFile ("User"));
    // The responder would answer OK, so the folder can only be kept by the pane's own rule.
    pumpMessagesFor (30);
    EXPECT_TRUE (library.getChildFile ("User").isDirectory());
}

TEST_F (PresetsbrowserTest, PresetsDroppedOnARowMoveOrWithAltOrControlCopyWithoutReplacing)
{
    const auto user = library.getChildFile ("User"), leads = library.getChildFile ("Leads");
    const auto saw = PresetFiles::write (user, "Saw.syx", "Saw"), sub = PresetFiles::write (user, "Sub.syx", "Sub");
    PresetFiles::write (user, "Pad.syx", "Pad");
    PresetFiles::write (leads, "Saw.syx", "Older saw");
    const auto drag = DragDescription::forPresets ({ saw, sub });

    tree().itemDropped (dragOnto (drag, rowCentre (leads)));
    ASSERT_TRUE (jobsEnded());
    // Leads already has a Saw.syx, so the moved one becomes "Saw copy 1.syx"; the name Sub.syx is
    // free and is kept.
    EXPECT_EQ (namesIn (leads), juce::StringArray ({ "Saw copy 1.syx", "Saw.syx", "Sub.syx" }));
    EXPECT_EQ (PresetFiles::nameIn (leads.getChildFile ("Saw.syx")), "Older saw") << "never replaced";
    EXPECT_EQ (namesIn (user), juce::StringArray ({ "Pad.syx" }));
    EXPECT_EQ (table().currentFolder, leads) << "the row dropped on is selected";

    // Pad.syx is dropped twice: with Alt it finds its name free, with Control it becomes "Pad copy
    // 1.syx". The second drop does not wait for the first to finish, and must still get a name of
    // its own.
    for (const auto modifier : { juce::ModifierKeys::altModifier, juce::ModifierKeys::ctrlModifier })
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (modifier);
        tree().itemDropped (dragOnto (DragDescription::forPresets ({ user.getChildFile ("Pad.syx") }), rowCentre (leads)));
        // Released straight after the drop and before the jobs are awaited, so whether to copy or
        // move has to be settled at the drop and not when the job runs.
        juce::ModifierKeys::currentModifiers = {};
    }

    ASSERT_TRUE (jobsEnded());

    EXPECT_TRUE (user.getChildFile ("Pad.syx").existsAsFile()) << "copied, not moved";
    EXPECT_TRUE (leads.getChildFile ("Pad.syx").existsAsFile());
    EXPECT_TRUE (leads.getChildFile ("Pad copy 1.syx").existsAsFile());

    // On the empty area below the rows: into the library itself.
    pane().itemDropped (dragOnto (DragDescription::forPresets ({ leads.getChildFile ("Sub.syx") }), belowTheRows()));
    ASSERT_TRUE (jobsEnded());
    EXPECT_TRUE (library.getChildFile ("Sub.syx").existsAsFile());
    EXPECT_FALSE (leads.getChildFile ("Sub.syx").exists());
    // A drop ends the drag without a separate exit being sent here, so the drop itself must clear
    // the mark.
    EXPECT_FALSE (tree().draggedOverBackground);
    EXPECT_TRUE (asked.empty());
}

TEST_F (PresetsbrowserTest, PresetsWithAQuoteInTheirPathAreMovedOntoAFolderWithTheOthers)
{
    const auto user = library.getChildFile ("User"), leads = library.getChildFile ("Leads");
    const auto quotedFolder = library.getChildFile ("The \"Best\" Pads");
    quotedFolder.createDirectory();
    // One path has quotes in the file's name, one in the folder's, and one has none. If a quote
    // ended a path early in the drag's description, a preset would stay behind in its folder.
    const juce::Array<juce::File> presets {
        PresetFiles::write (user, "Say \"hi\".syx", "Say hi"),
        PresetFiles::write (user, "Saw.syx", "Saw"),
        PresetFiles::write (quotedFolder, "Pad.syx", "Pad"),
    };

    tree().itemDropped (dragOnto (DragDescription::forPresets (presets), rowCentre (leads)));
    ASSERT_TRUE (jobsEnded());

    EXPECT_EQ (namesIn (leads), juce::StringArray ({ "Pad.syx", "Saw.syx", "Say \"hi\".syx" }));
    EXPECT_TRUE (namesIn (user).isEmpty());
    EXPECT_TRUE (namesIn (quotedFolder).isEmpty());
    EXPECT_TRUE (asked.empty());
}

// A preset that is a relative link, moved onto a folder at another depth, kept its text and
// led nowhere from there: it went from the tables.
TEST_F (PresetsbrowserTest, APresetThatIsARelativeLinkMovedOntoAFolderAtAnotherDepthLeadsWhereItLed)
{
    const auto user = library.getChildFile ("User"), deep = library.getChildFile ("Bass/Deep");
    library.getChildFile ("Shared").createDirectory();
    const auto shared = PresetFiles::write (library.getChildFile ("Shared"), "Pad.syx", "Shared pad");
    // The link's text counts from the folder that holds it: one level up from User, then into
    // Shared.
    ASSERT_EQ (::symlink ("../Shared/Pad.syx", user.getChildFile ("Pad.syx").getFullPathName().toRawUTF8()), 0);
    auto from = user;

    // Deeper onto a row, up onto the library itself below the rows, and down again.
    for (const auto& [to, belowRows] : { std::pair { deep, false }, { library, true }, { user, false } })
    {
        SCOPED_TRACE (to.getFullPathName());
        const auto drag = dragOnto (DragDescription::forPresets ({ from.getChildFile ("Pad.syx") }), belowRows ? belowTheRows() : rowCentre (to));

        if (belowRows)
            pane().itemDropped (drag);
        else
            tree().itemDropped (drag);

        ASSERT_TRUE (jobsEnded());
        const auto moved = to.getChildFile ("Pad.syx");
        EXPECT_FALSE (from.getChildFile ("Pad.syx").exists());
        EXPECT_TRUE (moved.isSymbolicLink()) << "a link stays a link";
        EXPECT_FALSE (moved.getNativeLinkedTarget().startsWithChar ('/')) << "and relative: " << moved.getNativeLinkedTarget();
        // The link must end at the very file it led to before; a copy of the preset with the same
        // name inside would not do.
        EXPECT_EQ (moved.getLinkedTarget(), shared);
        EXPECT_EQ (PresetFiles::nameIn (moved), "Shared pad");
        from = to;
    }

    EXPECT_EQ (user.getChildFile ("Pad.syx").getNativeLinkedTarget(), "../Shared/Pad.syx") << "back home, as it was";
    EXPECT_TRUE (asked.empty());
}

TEST_F (PresetsbrowserTest, BankSlotsAreCopiedAsPresetFilesNamedAfterTheirPresets)
{
    // The bank's files are written after the page was built, so the page has to be told to read
    // the folder again before a slot can be dragged.
    const auto bankFolder = DataFolder::hardwareBank();
    bankFolder.createDirectory();

    // Slot 1 has no file, so from slot 2 on the bank's rows are not its slots: drags name slots.
    const std::pair<int, const char*> slots[] = { { 0, "Bass" }, { 2, "" }, { 3, "Pad" }, { 5, "Lead/1" } };

    for (const auto& [slot, name] : slots)
        PresetFiles::write (bankFolder, DataFolder::bankSlot (bankFolder, slot).getFileName(), name);

    page->hardwareBank->reloadFolder();
    const auto leads = library.getChildFile ("Leads");
    PresetFiles::write (leads, "Bass.syx", "Old bass");
    PresetFiles::write (leads, "Bass copy 1.syx", "Old bass 2");
    pane().selectFolder (leads);

    // Slots count from 0. Slots 1 and 300 have no file and are passed over, and slot 3 has one but
    // is not dragged, so Pad must not appear.
    tree().itemDropped (dragOnto (DragDescription::forBankRows ({ 0, 1, 2, 5, 300 }), rowCentre (leads)));
    ASSERT_TRUE (jobsEnded());

    // Three files arrive beside the two old ones. Bass finds both "Bass.syx" and "Bass copy 1.syx"
    // taken and becomes "Bass copy 2.syx"; the slash in "Lead/1" cannot stand in a file name and
    // becomes #; the preset with an empty name is called Untitled.
    EXPECT_EQ (namesIn (leads), juce::StringArray ({ "Bass copy 1.syx", "Bass copy 2.syx", "Bass.syx", "Lead#1.syx", "Untitled.syx" }));
    EXPECT_EQ (PresetFiles::nameIn (leads.getChildFile ("Bass copy 2.syx")), "Bass");
    EXPECT_EQ (PresetFiles::nameIn (leads.getChildFile ("Bass.syx")), "Old bass");
    EXPECT_TRUE (DataFolder::bankSlot (bankFolder, 0).existsAsFile()) << "copied, never moved";
    EXPECT_FALSE (table().bankDragOver);
    EXPECT_TRUE (asked.empty()) << "a slot without a file is skipped";
}

TEST_F (PresetsbrowserTest, OutsideFilesAreCopiedUnderFreeNamesAndFoldersAreNamedAsLeftOut)
{
    TemporaryFolder desktop { "qln52-desktop-" };
    const auto patch = PresetFiles::write (desktop.getFolder(), "patch.syx", "Patch");
    // Not a preset, yet it is copied like one: a drop from outside takes plain files of other
    // kinds too.
    const auto notes = desktop.writeBytes ("notes.txt", 12);
    const auto folder = desktop.writeBytes ("Pack/a.syx", 756).getParentDirectory();
    const auto leads = library.getChildFile ("Leads");

    tree().filesDropped ({ patch.getFullPathName(), notes.getFullPathName() }, 10, rowCentre (leads).y);
    ASSERT_TRUE (jobsEnded());
    EXPECT_TRUE (asked.empty());
    // Patch.syx is dropped a second time and so gets a copy number, while the folder beside it is
    // left out. One refused entry must not stop the others.
    tree().filesDropped ({ patch.getFullPathName(), folder.getFullPathName() }, 10, rowCentre (leads).y);
    ASSERT_TRUE (jobsEnded());

    EXPECT_EQ (namesIn (leads), juce::StringArray ({ "notes.txt", "patch copy 1.syx", "patch.syx" }));
    EXPECT_TRUE (patch.existsAsFile());
    // A single dialog for the whole drop, which names what was left out.
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0].title, "Error");
    EXPECT_TRUE (asked[0].text.contains ("Pack")) << asked[0].text;

    // On the empty area: into the library.
    pane().filesDropped ({ notes.getFullPathName() }, 100, belowTheRows().y);
    ASSERT_TRUE (jobsEnded());
    EXPECT_TRUE (library.getChildFile ("notes.txt").existsAsFile());
}

TEST_F (PresetsbrowserTest, DragFeedbackTintsTheTreeAndHoverSelectsTheRow)
{
    // Reads the tree's highlight colour afresh at each call, since the drag handlers change it.
    const auto look = [this] { return tree().look.findColour (juce::DirectoryContentsDisplayComponent::highlightColourId); };
    const auto bass = library.getChildFile ("Bass"), leads = library.getChildFile ("Leads");
    // The description "x" stands for no preset: hovering goes by position alone, and the contents
    // matter only at the drop.
    const juce::DragAndDropTarget::SourceDetails overLeads { "x", &table(), rowCentre (leads) };
    EXPECT_EQ (look(), juce::Colours::lightyellow.withAlpha (0.15f));

    tree().itemDragEnter (overLeads);
    EXPECT_EQ (look(), juce::Colours::lightcoral.withAlpha (0.2f));
    tree().itemDragMove (overLeads);
    EXPECT_EQ (table().currentFolder, leads);
    tree().itemDragMove ({ "x", &table(), rowCentre (bass) });
    EXPECT_EQ (table().currentFolder, bass);
    // Hovering counts as choosing the folder, so the remembered setting moves along with it.
    EXPECT_EQ (remembered(), bass.getFullPathName());
    tree().itemDragExit (overLeads);
    // The tint returns to yellow, now at 0.2 where it was 0.15 before the first drag.
    EXPECT_EQ (look(), juce::Colours::lightyellow.withAlpha (0.2f));

    // Files dragged in from the desktop select the rows they hover too.
    tree().fileDragEnter ({ "/tmp/x.syx" }, 10, rowCentre (leads).y);
    EXPECT_EQ (look(), juce::Colours::lightcoral.withAlpha (0.2f));
    tree().fileDragMove ({ "/tmp/x.syx" }, 10, rowCentre (leads).y);
    EXPECT_EQ (table().currentFolder, leads);
    EXPECT_EQ (remembered(), leads.getFullPathName());
    tree().fileDragExit ({ "/tmp/x.syx" });
    EXPECT_EQ (look(), juce::Colours::lightyellow.withAlpha (0.2f));

    pane().itemDragEnter ({ "x", &table(), belowTheRows() });
    // Over the empty area the drop would go into the library itself, so the row chosen by the
    // earlier hover has to be given up.
    EXPECT_EQ (tree().getSelectedFile(), juce::File());
    EXPECT_EQ (table().currentFolder, library);
    EXPECT_TRUE (tree().draggedOverBackground);
    pane().itemDragExit ({ "x", &table(), belowTheRows() });
    EXPECT_FALSE (tree().draggedOverBackground);
}

TEST_F (PresetsbrowserTest, ThePaneIsDrawnWithItsFoldersAndTheSelectedOneInAmber)
{
    pane().selectFolder (library.getChildFile ("Leads"));
    pumpMessagesFor (50);
    const auto image = LookTestSupport::snapshot (pane());
    // Seen over a dark page, as in the librarian.
    LookTestSupport::keepSnapshot (LookTestSupport::onPage (image), "folder-pane.png");

    // The selected row's icon is amber, the others' grey, on the page's own background.
    const auto selectedTop = rowCentre (library.getChildFile ("Leads")).y - 13 + 1;   // the tree is inset by one
    bool amberFound = false;

    // Rows are 27 high and the centre lies 13 below a row's top, so taking off 13 gives the top in
    // the tree and adding 1 for the inset gives it in the pane's picture. Only the strip at the
    // left, where the icon is, is searched.
    for (int x = 1; x < 34; ++x)
        for (int y = selectedTop; y < selectedTop + 26; ++y)
        {
            const auto pixel = image.getPixelAt (x, y);
            // A grey pixel has red and blue alike, so it cannot have red above 150 and blue below
            // 90 together; the alpha test drops faint edge pixels.
            amberFound = amberFound || (pixel.getAlpha() > 128 && pixel.getRed() > 150 && pixel.getBlue() < 90);
        }

    EXPECT_TRUE (amberFound);
    // Taken three pixels above the lower edge, below the rows, where only a background of the
    // pane's own could have been painted.
    EXPECT_EQ (image.getPixelAt (200, image.getHeight() - 3).getAlpha(), 0) << "no background of its own";
}
