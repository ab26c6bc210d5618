/*
 * Drives the librarian page without a window and checks its layout, captions, searching, sorting,
 * folder making, sending, sharing, timers and file drops. Each page test builds a PanelLibrarian
 * on the fixture's processor, sets off an action by a click or a direct call, pumps the message
 * loop until the result has landed, and then reads the page's children, the disk or the recorded
 * traffic. Dialogs are answered from the fixture's accept and typed, so a test sets those before
 * the action and reads the requests from asked afterwards. Listings arrive later than the call
 * that asks for them, so table rows are read only after listingLanded() has returned.
 */
#include <gtest/gtest.h>
#include <fstream>
#include "BankDump.h"
#include "HardwareBank.h"
#include "Dialogs.h"
#include "InstrumentMessages.h"
#include "LibrarianLayout.h"
#include "ListingLanded.h"
#include "LookTestSupport.h"
#include "MessagePump.h"
#include "NamedEntry.h"
#include "PanelLibrarian.h"
#include "PresetFiles.h"
#include "PresetsDisplay.h"
#include "NoReplaceFile.h"
#include "ProcessorFixture.h"
#include "MessageThreadStallWatcher.h"
#include "SysexDumps.h"
#include "TemporaryFolder.h"

namespace
{
    /** The librarian page off-screen, on the temporary data folder, with its output going to
        a made-up port and every dialog answered by the test. */
    class LibrarianPageTest : public ProcessorTest
    {
    protected:
        LibrarianPageTest()
        {
            // The port has to be open before anything can be counted as sent. The sentMessages()
            // call after it throws away whatever opening the port put on the route, so a test's
            // first count covers only its own actions.
            EXPECT_TRUE (processor().openMidiOut ("Synth", false));
            sentMessages();

            // The responder is set through a static call and holds this, so it must not outlive
            // the fixture; the destructor takes it away again before the members it uses are
            // destroyed.
            Dialogs::setResponder ([this] (const Dialogs::Request& request)
            {
                // The request is recorded before the answer is built, and accept and typed are
                // read at the moment the dialog is asked for, so a test can change them between
                // two dialogs.
                asked.push_back (request);
                return Dialogs::Answer { accept, {}, typed };
            });
        }

        ~LibrarianPageTest() override   { Dialogs::setResponder ({}); }

        PluginAudioProcessor& processor()   { return *built.processor; }
        juce::File library()                 { return processor().presetsLibraryFolder; }

        // Returns what has gone out since the last call and leaves the route empty. Queued
        // messages are flushed first, or they would turn up in the next call's result. A
        // moved-from vector has no promised content, hence the explicit clear.
        std::vector<juce::MidiMessage> sentMessages()
        {
            processor().flushMessagesToInstrument();
            auto sent = std::move (built.route->sent);
            built.route->sent.clear();
            return sent;
        }

        /** The children the layout table places, by its names. */
        static std::vector<std::pair<const char*, juce::Component*>> placedChildren (PanelLibrarian& page)
        {
            // The order here matters: the layout test compares each entry's position with the
            // child's index in the page, so a child that moves in the stacking order has to move
            // in this list too.
            return { { "presetsDisplay", page.presetsDisplay }, { "autoSend_k", &page.autoSend_k },
                     { "presetsbrowser", page.presetsbrowser }, { "hardwareBank", page.hardwareBank },
                     { "searchField", &page.searchField }, { "clearSearch_k", &page.clearSearch_k },
                     { "categorySort_k", &page.categorySort_k }, { "nameSort_k", &page.nameSort_k },
                     { "importBank_k", &page.importBank_k }, { "exportBank_k", &page.exportBank_k },
                     { "newFolder_k", &page.newFolder_k }, { "sharePresets_k", &page.sharePresets_k },
                     { "get_k", &page.get_k }, { "send_k", &page.send_k },
                     { "folderHeader_k", &page.folderHeader_k }, { "panelShare", &page.panelShare },
                     { "categoryHeader_k", &page.categoryHeader_k }, { "nameHeader_k", &page.nameHeader_k } };
        }

        /** Types the name into New Folder's dialog and runs the loop until the name has been
            dealt with: a folder made at `made`, or an error box asked for. */
        bool newFolder (PanelLibrarian& page, const juce::String& name, const juce::File& made = {})
        {
            // The answer and the empty record must be in place before the click, because the loop
            // below counts requests from zero. The made folder must not exist beforehand, or the
            // loop ends at once without a dialog having been handled.
            typed = name;
            accept = true;
            asked.clear();
            page.newFolder_k.triggerClick();
            const auto end = juce::Time::getMillisecondCounter() + 10000;

            // The first request is the name entry and the second can only be an error box, so two
            // requests mean the name was refused. With no made folder given, that second box is
            // the only way to succeed; otherwise the deadline of ten seconds returns false.
            while (asked.size() < 2 && ! (made != juce::File() && made.isDirectory()))
            {
                if (juce::Time::getMillisecondCounter() > end)
                    return false;

                // Passing true makes the call return when no message is pending, so the deadline
                // is still checked on an idle queue. Dispatching one message at a time ends the
                // loop as soon as the name is dealt with, while the short reselect timer that
                // callers look for is still running.
                juce::dispatchNextMessageOnSystemQueue (true);
            }

            return true;
        }

        // Member initialisers run before the constructor's body, which is why processor() can
        // already be used there.
        Built built = build ({ "Synth" }, { "Synth" });
        std::vector<Dialogs::Request> asked;
        juce::String typed;
        // True presses the accepting button, false cancels. newFolder() sets it back to true, so a
        // test that wants a cancelled dialog after calling it has to set false again.
        bool accept = true;
    };

    /** The preset table's rows once the listing asked for last has landed. */
    juce::StringArray rowNames (PanelLibrarian& page)
    {
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE (listingLanded (*page.presetsDisplay));
        juce::StringArray names;
        const auto& rows = page.presetsDisplay->rows;

        // Rows are read in the table's current order, so the result shows the sorting as well as
        // the content.
        for (int row = 0; row < rows.getNumRows(); ++row)
            names.add (rows.getRow (row)->getStringAttribute ("name"));

        return names;
    }

    /** Three presets whose name order and category order differ. */
    void writeThreePresets (const juce::File& folder)
    {
        // By name the order is Alpha, Bravo, Charlie; by category text it is Bravo (BASS), Alpha
        // (BRASS), Charlie (LEAD). Sorting on the category numbers 5, 6, 7 would give Bravo,
        // Charlie, Alpha instead, so a test can tell all three apart.
        PresetFiles::write (folder, "c.syx", "Charlie", 6);   // LEAD
        PresetFiles::write (folder, "a.syx", "Alpha", 7);     // BRASS
        PresetFiles::write (folder, "b.syx", "Bravo", 5);     // BASS
    }

    // Checks the condition before pumping, so one that already holds costs no time. The condition
    // runs again on every round, about every 10 ms, and may therefore do work itself, such as
    // asking for a selection until it takes.
    bool waitFor (const std::function<bool()>& condition, int milliseconds = 10000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            pumpMessagesFor (10);
        }

        return true;
    }

    // Direct children only. findChildFiles() promises no order, so the list is sorted to let two
    // calls be compared with ==.
    juce::Array<juce::File> childFoldersOf (const juce::File& folder)
    {
        auto folders = folder.findChildFiles (juce::File::findDirectories, false);
        folders.sort();
        return folders;
    }
}

//==============================================================================
TEST_F (LibrarianPageTest, EveryChildSitsAtItsPlaceAtTheDesignSizeAndHalfOfIt)
{
    struct Expected { const char* name; juce::Rectangle<int> bounds; };
    // Bounds are x, y, width and height on a page of 1440 by 750.
    const Expected atDesignSize[] = {
        { "presetsbrowser",   { 12, 122, 338, 602 } },  { "presetsDisplay",   { 358, 122, 561, 602 } },
        { "hardwareBank",     { 940, 122, 480, 602 } }, { "importBank_k",     { 52, 41, 36, 24 } },
        { "exportBank_k",     { 144, 41, 36, 24 } },    { "newFolder_k",      { 236, 41, 36, 24 } },
        { "sharePresets_k",   { 328, 41, 36, 24 } },    { "get_k",            { 980, 41, 36, 24 } },
        { "send_k",           { 1070, 41, 36, 24 } },   { "autoSend_k",       { 1160, 41, 36, 24 } },
        { "searchField",      { 664, 42, 184, 19 } },   { "clearSearch_k",    { 847, 44, 24, 18 } },
        { "categorySort_k",   { 416, 109, 10, 8 } },    { "nameSort_k",       { 585, 109, 10, 8 } },
        { "folderHeader_k",   { 12, 102, 345, 21 } },   { "categoryHeader_k", { 360, 104, 176, 16 } },
        { "nameHeader_k",     { 540, 104, 379, 16 } },  { "panelShare",       { 0, 0, 1440, 750 } },
    };

    PanelLibrarian page (&processor());
    // No size is set by the test: the page has to come out of its constructor at the design size.
    ASSERT_EQ (page.getBounds(), juce::Rectangle<int> (0, 0, 1440, 750));
    const auto children = placedChildren (page);
    // With the counts equal and each expected name found below, neither list can hold a child that
    // the other lacks. The ASSERTs also protect the second search further down, which uses its
    // result without checking for the end.
    ASSERT_EQ (children.size(), std::size (atDesignSize));

    for (const auto& expected : atDesignSize)
    {
        // Wrapped in juce::String because comparing two const char pointers would compare
        // addresses, not text.
        const auto child = std::find_if (children.begin(), children.end(), [&] (const auto& c) { return juce::String (c.first) == expected.name; });
        ASSERT_NE (child, children.end()) << expected.name;
        EXPECT_EQ (child->second->getBounds(), expected.bounds) << expected.name;
    }

    // Stacked in the table's order, so the share form lies over the panes and under the headers.
    for (size_t i = 0; i < children.size(); ++i)
        EXPECT_EQ (page.getIndexOfChildComponent (children[i].second), (int) i) << children[i].first;

    // The viewports belong to the folder tree, the preset table and the bank table. Their scroll
    // bars are 16 wide at the design size and must be 8 at half of it, so the thickness has to
    // follow the page's size.
    juce::Viewport* lists[] = { page.presetsbrowser->tree->getViewport(), page.presetsDisplay->table.getViewport(),
                                      page.hardwareBank->table.getViewport() };

    for (auto* list : lists)
    {
        EXPECT_EQ (list->getScrollBarThickness(), 16);
        EXPECT_NE (dynamic_cast<VerticalScrollBarLookAndFeel*> (&list->getVerticalScrollBar().getLookAndFeel()), nullptr);
    }

    // Half the size: the background is stretched with the page, so every child keeps its
    // place against the captions when it lands within a pixel of half its design bounds.
    page.setSize (720, 375);

    for (const auto& expected : atDesignSize)
    {
        const auto child = std::find_if (children.begin(), children.end(), [&] (const auto& c) { return juce::String (c.first) == expected.name; });
        const auto bounds = child->second->getBounds().toFloat();
        // Half a design value need not be a whole number: the preset table's width of 561 becomes
        // 280.5, while component bounds are integers. Both 280 and 281 pass the one-pixel
        // tolerance below.
        const auto half = expected.bounds.toFloat() * 0.5f;

        for (const auto& [actual, wanted] : { std::pair { bounds.getX(), half.getX() }, std::pair { bounds.getY(), half.getY() },
                                             std::pair { bounds.getWidth(), half.getWidth() }, std::pair { bounds.getHeight(), half.getHeight() } })
            EXPECT_LE (std::abs (actual - wanted), 1.0f) << expected.name;
    }

    for (auto* list : lists)
        EXPECT_EQ (list->getScrollBarThickness(), 8);
}

// Works on the layout table alone, with no page built. Each caption's area is compared with the
// design bounds of the control it is anchored to, and the rule depends on its place.
TEST_F (LibrarianPageTest, EveryCaptionLiesUnderOrInsideItsControl)
{
    const auto designBounds = [] (const char* name)
    {
        return LibrarianLayout::bounds (name, LibrarianLayout::designWidth, LibrarianLayout::designHeight).toFloat();
    };

    for (const auto& caption : LibrarianLayout::captions())
    {
        const auto area = LibrarianLayout::captionArea (caption);
        const auto anchor = designBounds (caption.anchor);
        // A caption equal to its own upper-case form is already stored in capitals, so nothing has
        // to convert it when it is drawn.
        EXPECT_EQ (juce::String (caption.text), juce::String (caption.text).toUpperCase());
        EXPECT_TRUE (juce::Rectangle<float> (1440.0f, 750.0f).contains (area)) << caption.text;

        switch (caption.place)
        {
            case LibrarianLayout::Place::below:
                // Centred under its control to within half a pixel, and starting between 0 and 4
                // pixels below the control's lower edge.
                EXPECT_NEAR (area.getCentreX(), anchor.getCentreX(), 0.5f) << caption.text;
                EXPECT_GE (area.getY(), anchor.getBottom()) << caption.text;
                EXPECT_LE (area.getY(), anchor.getBottom() + 4.0f) << caption.text;
                break;

            case LibrarianLayout::Place::header:
                EXPECT_TRUE (anchor.contains (area)) << caption.text;
                // The last control is optional. Where one is named, the caption must end to the
                // left of it; where it is null, staying inside the anchor is enough.
                if (caption.last != nullptr)
                {
                    EXPECT_LT (area.getRight(), designBounds (caption.last).getX()) << caption.text << " runs into its arrow";
                }
                break;

            case LibrarianLayout::Place::title:
            case LibrarianLayout::Place::columnHeader:
                // The caption sits above its pane and may reach into it by less than one pixel; it
                // may not start to the left of the pane.
                EXPECT_LT (area.getBottom(), anchor.getY() + 1.0f) << caption.text;
                EXPECT_GE (area.getX(), anchor.getX()) << caption.text;
                break;
        }
    }

    // No two captions under the row of buttons overlap.
    for (const auto& a : LibrarianLayout::captions())
        for (const auto& b : LibrarianLayout::captions())
        {
            // A caption always overlaps itself, so it is skipped by comparing addresses. That
            // works only while captions() hands out the same stored list on both calls.
            if (&a != &b && a.place == LibrarianLayout::Place::below && b.place == LibrarianLayout::Place::below)
            {
                EXPECT_FALSE (LibrarianLayout::captionArea (a).intersects (LibrarianLayout::captionArea (b))) << a.text << " / " << b.text;
            }
        }
}

TEST_F (LibrarianPageTest, TheSearchFieldShowsOneAmberLineOverThePageAndItsButtonsDoWhatTheyShow)
{
    PanelLibrarian page (&processor());
    page.setVisible (true);
    const auto field = page.searchField.getBounds();
    // Takes a picture of the page, children included, cut to the field's area. Comparing two such
    // pictures shows what the field adds to the page.
    const auto pageUnder = [&] { return page.createComponentSnapshot (field, true, 1.0f); };

    // Empty, the field lets the page's own picture show through: no fill, no outline.
    const auto withField = pageUnder();
    // With the field hidden, the same area shows the bare page. If the empty field painted
    // anything, the two pictures would differ.
    page.searchField.setVisible (false);
    EXPECT_TRUE (LookTestSupport::sameImage (withField, pageUnder()));
    page.searchField.setVisible (true);

    // Both the key code and the text character are set, because a text editor inserts the
    // character and not the code.
    const auto letter = [] (char c) { return juce::KeyPress (c, {}, (juce::juce_wchar) c); };

    // Return comes between b and c: a field that took line breaks would hold a second line and the
    // text would not be "abc".
    for (const auto key : { letter ('a'), letter ('b'), juce::KeyPress (juce::KeyPress::returnKey), letter ('c') })
        page.searchField.keyPressed (key);

    EXPECT_EQ (page.searchField.getText(), "abc") << "Return starts no second line";
    const auto withText = pageUnder();
    int amber = 0;

    // Only pixels of exactly this colour count. The smoothed edges of letters are blended with the
    // background and do not match, so the check asks for more than zero and no particular number.
    for (int y = 0; y < withText.getHeight(); ++y)
        for (int x = 0; x < withText.getWidth(); ++x)
            amber += withText.getPixelAt (x, y) == juce::Colour (0xffd29c36);

    EXPECT_GT (amber, 0) << "the letters are amber";

    // triggerClick() only posts the click, so the loop has to run before its effect can be seen.
    // The same goes for the other clicks in these tests.
    page.clearSearch_k.triggerClick();
    pumpMessagesFor (30);
    EXPECT_TRUE (page.searchField.getText().isEmpty()) << "the cross clears the search";

    // A sort arrow shows its state: down while off, up while on; a click on its header turns it.
    const auto arrowBefore = page.categorySort_k.createComponentSnapshot (page.categorySort_k.getLocalBounds());
    const bool wasOn = page.categorySort_k.getToggleState();
    page.categoryHeader_k.triggerClick();
    pumpMessagesFor (60);
    EXPECT_NE (page.categorySort_k.getToggleState(), wasOn);
    EXPECT_FALSE (LookTestSupport::sameImage (arrowBefore, page.categorySort_k.createComponentSnapshot (page.categorySort_k.getLocalBounds())));
    // Probes one pixel inside the header's top left corner. Getting the header back proves that no
    // sibling lies in front of it there.
    EXPECT_EQ (page.getComponentAt (page.categoryHeader_k.getBounds().getTopLeft().translated (1, 1)), &page.categoryHeader_k)
        << "clickable over its whole area";

    // AUTO SEND stays as clicked; SEND springs back.
    for (auto* button : { &page.autoSend_k, &page.send_k })
    {
        // Both buttons get the same click. The state before it is noted because auto send must end
        // up opposite to it, while the send button must end up equal to it.
        const bool before = button->getToggleState();
        button->triggerClick();
        pumpMessagesFor (30);
        EXPECT_EQ (button->getToggleState(), button == &page.autoSend_k ? ! before : before);
    }
}

TEST_F (LibrarianPageTest, AFreshPageSortsByNameAndTakesAutoSendFromTheSettings)
{
    struct Case { const char* stored; bool on; };
    // A missing, empty or "0" setting leaves auto send off; only "1" turns it on here.
    const Case cases[] = { { nullptr, false }, { "1", true }, { "0", false }, { "", false } };

    for (const auto& c : cases)
    {
        if (c.stored == nullptr)
            processor().settingsFile->removeValue ("AutoSend");
        else
            processor().settingsFile->setValue ("AutoSend", c.stored);

        // Built after the setting has been written and read without display() being called, so the
        // toggle states must already be right when the constructor ends.
        PanelLibrarian page (&processor());
        EXPECT_EQ (page.autoSend_k.getToggleState(), c.on) << (c.stored == nullptr ? "missing" : c.stored);
        EXPECT_TRUE (page.nameSort_k.getToggleState());
        EXPECT_FALSE (page.categorySort_k.getToggleState());
        EXPECT_TRUE (sentMessages().empty()) << "a fresh page sends nothing";
    }
}

TEST_F (LibrarianPageTest, AFreshPageListsTheFolderByNameAscending)
{
    // The files are written before the page exists, so that its listing can find them.
    writeThreePresets (library());
    PanelLibrarian page (&processor());
    page.setVisible (true);
    page.display();

    EXPECT_EQ (rowNames (page), juce::StringArray ({ "Alpha", "Bravo", "Charlie" }));
    EXPECT_EQ (page.presetsDisplay->rows.getSortColumn(), PresetsDisplay::nameColumn);
    EXPECT_TRUE (page.presetsDisplay->rows.isSortedForwards());
    EXPECT_GT (page.nameSort_k.getAlpha(), page.categorySort_k.getAlpha()) << "the folder pane sorts by the brighter arrow";
}

TEST_F (LibrarianPageTest, ACaptionClickFlipsItsArrowAndSortsAgain)
{
    writeThreePresets (library());
    PanelLibrarian page (&processor());
    page.setVisible (true);
    page.display();

    struct Step { juce::Button* clicked; const char* what; juce::StringArray rows; bool categoryUp, nameUp; };
    // The steps build on one another and cannot be reordered. The page starts with the name arrow
    // up and the category arrow down, and each click turns one arrow and leaves the other as it
    // was. So the first click turns category up and sorts ascending, and the second turns it down
    // and reverses the rows.
    const Step steps[] = {
        { &page.categoryHeader_k, "CATEGORY caption",   { "Bravo", "Alpha", "Charlie" }, true,  true },
        { &page.categorySort_k,   "category arrow",     { "Charlie", "Alpha", "Bravo" }, false, true },
        { &page.nameHeader_k,     "PRESETS caption",    { "Charlie", "Bravo", "Alpha" }, false, false },
        { &page.nameSort_k,       "name arrow",         { "Alpha", "Bravo", "Charlie" }, false, true },
    };

    for (const auto& step : steps)
    {
        // The click arrives through the message loop, and the new order is checked after
        // rowNames() has waited for the listing.
        step.clicked->triggerClick();
        pumpMessagesFor (60);
        EXPECT_EQ (rowNames (page), step.rows) << step.what;
        EXPECT_EQ (page.categorySort_k.getToggleState(), step.categoryUp) << step.what;
        EXPECT_EQ (page.nameSort_k.getToggleState(), step.nameUp) << step.what;

        // The active column's arrow is the bright one.
        const bool byCategory = step.clicked == &page.categoryHeader_k || step.clicked == &page.categorySort_k;
        // Exact equality works here because JUCE keeps alpha in eight bits and 0.4 is exactly 102
        // of 255, so it reads back unchanged.
        EXPECT_EQ (page.categorySort_k.getAlpha(), byCategory ? 1.0f : 0.4f) << step.what;
        EXPECT_EQ (page.nameSort_k.getAlpha(), byCategory ? 0.4f : 1.0f) << step.what;
    }
}

TEST_F (LibrarianPageTest, EveryKeystrokeSearchesAndTheCrossShowsTheWholeFolderAgain)
{
    writeThreePresets (library());
    PresetFiles::write (library(), "d.syx", "Charm", 1);
    PanelLibrarian page (&processor());
    page.setVisible (true);
    page.display();

    struct Key { juce::juce_wchar character; juce::StringArray rows; };
    // The keys add up to "charl". Charlie and Charm both match up to "char", and the l drops
    // Charm. The lower-case c finding names with a capital C shows that case is ignored.
    const Key keys[] = { { 'c', { "Charlie", "Charm" } }, { 'h', { "Charlie", "Charm" } },
                         { 'a', { "Charlie", "Charm" } }, { 'r', { "Charlie", "Charm" } }, { 'l', { "Charlie" } } };

    for (const auto& key : keys)
    {
        page.searchField.keyPressed (juce::KeyPress (key.character, 0, key.character));
        pumpMessagesFor (40);
        // Compared after each key, so a search that lags one letter behind the field fails even
        // where the rows would be the same.
        EXPECT_EQ (page.presetsDisplay->searchText, page.searchField.getText());
        EXPECT_EQ (rowNames (page), key.rows) << page.searchField.getText();
    }

    page.clearSearch_k.triggerClick();
    pumpMessagesFor (60);
    EXPECT_TRUE (page.searchField.getText().isEmpty());
    EXPECT_TRUE (page.presetsDisplay->searchText.isEmpty());
    // Clearing the search brings back the whole folder in name order, where Charlie stands before
    // Charm because l comes before m.
    EXPECT_EQ (rowNames (page), juce::StringArray ({ "Alpha", "Bravo", "Charlie", "Charm" }));
}

//==============================================================================
TEST_F (LibrarianPageTest, NewFolderMakesTheLegalNameInTheLibraryOrSaysWhyNot)
{
    PanelLibrarian page (&processor());
    const auto root = library();
    root.getChildFile ("Taken").createDirectory();
    PresetFiles::write (root, "Lead.syx", "Lead");
    root.getChildFile ("Notes").replaceWithText ("a file, not a folder");

    struct Case { const char* typed; const char* made; };
    // A null second entry means that the name is refused: an error box follows and the child
    // folders stay as they were.
    const Case cases[] = {
        { "Live/Set.1", "Live#Set_1" },   // the legal-name rule
        { "  Pads  ",   "Pads" },
        { "~Drums",     "~Drums" },       // a name, not a home folder
        { "Taken",      nullptr },        // a folder of that name
        { "Notes",      nullptr },        // a file of that name
        { "",           nullptr },        // the parent itself
        { "\"\"",       nullptr },        // nothing is left of the name
    };

    for (const auto& c : cases)
    {
        const auto before = childFoldersOf (root);
        // NamedEntry::in() is used rather than getChildFile(), which on systems other than Windows
        // takes a leading ~ for an absolute path and would leave the library for "~Drums".
        ASSERT_TRUE (newFolder (page, c.typed, c.made != nullptr ? NamedEntry::in (root, c.made) : juce::File())) << c.typed;

        ASSERT_FALSE (asked.empty()) << c.typed;
        EXPECT_EQ (asked[0].kind, Dialogs::Kind::textEntry);
        EXPECT_EQ (asked[0].title, "New Folder");
        EXPECT_EQ (asked[0].text, "Please enter a name for the folder:");
        EXPECT_TRUE (asked[0].initialText.isEmpty());
        // Checked for both outcomes: the reselect timer is started after a refused name as well as
        // after a new folder.
        EXPECT_TRUE (page.isTimerRunning (PanelLibrarian::folderReselectTimer)) << c.typed;

        if (c.made != nullptr)
        {
            EXPECT_EQ (asked.size(), 1u) << c.typed;
            EXPECT_TRUE (NamedEntry::in (root, c.made).isDirectory()) << c.typed;
            EXPECT_EQ (childFoldersOf (root).size(), before.size() + 1) << c.typed;
        }
        else
        {
            ASSERT_EQ (asked.size(), 2u) << c.typed;
            EXPECT_EQ (asked[1].title, "Error");
            EXPECT_EQ (asked[1].text, "The folder name you are using already exists.\nPlease choose a different name.");
            // Both lists are sorted, so equality means that no folder was added, removed or
            // renamed.
            EXPECT_EQ (childFoldersOf (root), before) << c.typed;
        }
    }
}

TEST_F (LibrarianPageTest, NewFolderThatCannotBeCreatedSaysSoAndCancelMakesNothing)
{
    PanelLibrarian page (&processor());
    const auto root = library();

    // A name is typed although the dialog is cancelled, so a folder made in spite of the cancel
    // would have a usable name.
    typed = "Never made";
    accept = false;   // Cancel
    asked.clear();
    page.newFolder_k.triggerClick();
    // There is no event to wait for when nothing should happen, so the loop simply runs for a
    // while. One request and no reselect timer mean that the cancel ended the action.
    pumpMessagesFor (60);
    EXPECT_EQ (asked.size(), 1u);
    EXPECT_FALSE (page.isTimerRunning (PanelLibrarian::folderReselectTimer));

    // A library that is a file: nothing can be made in it, and the box says so.
    ASSERT_TRUE (root.deleteRecursively());
    ASSERT_TRUE (root.replaceWithText ("in the way"));
    // No made folder is passed, so the helper returns true only once the error box has been asked
    // for. It also sets accept back to true after the cancel above.
    ASSERT_TRUE (newFolder (page, "Bass"));

    ASSERT_EQ (asked.size(), 2u);
    EXPECT_EQ (asked[1].title, "Error");
    // The wording differs from the box for a name already taken, which separates a failed creation
    // from a duplicate.
    EXPECT_TRUE (asked[1].text.contains ("could not be created")) << asked[1].text;
    EXPECT_TRUE (root.existsAsFile());
}

TEST_F (LibrarianPageTest, NewFolderGoesIntoTheSelectedFolderInTheLibrarysOwnDialog)
{
    const auto live = library().getChildFile ("Live");
    ASSERT_TRUE (live.createDirectory());
    PanelLibrarian page (&processor());
    // The tree shows the folder once its scan has been read into rows.
    ASSERT_TRUE (waitFor ([&]
    {
        // The selection is asked for again on each round, since a request made before the folder
        // is in the tree has no effect.
        page.presetsbrowser->selectFolder (live);
        return page.presetsbrowser->getSelectedFolder() == live;
    }));

    ASSERT_TRUE (newFolder (page, "Encore", live.getChildFile ("Encore")));
    ASSERT_FALSE (asked.empty());
    EXPECT_EQ (asked[0].look, Dialogs::Look::librarian);
    EXPECT_TRUE (live.getChildFile ("Encore").isDirectory());

    // The header over the folders lets go of the selection: the next one goes to the root.
    page.folderHeader_k.triggerClick();
    pumpMessagesFor (60);
    // A default File stands for no selected folder.
    EXPECT_EQ (page.presetsbrowser->getSelectedFolder(), juce::File());
    ASSERT_TRUE (newFolder (page, "Rehearsal", library().getChildFile ("Rehearsal")));
    EXPECT_TRUE (library().getChildFile ("Rehearsal").isDirectory());

    // The first item of the folder menus runs the same dialog.
    asked.clear();
    // newFolder() left accept true. Cancelling keeps the count at one request and makes no further
    // folder.
    accept = false;
    // The menu handler is called directly with its item id, so no popup has to be opened.
    page.presetsbrowser->folderMenuItemChosen (Presetsbrowser::newFolderItem, live);
    pumpMessagesFor (60);
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0].title, "New Folder");
}

TEST (LibrarianNewFolderRule, TheLegalNameGoesIntoTheParent)
{
    // Serves only as a path for comparison; the checks look at the returned File and not at the
    // disk.
    const juce::File parent ("/tmp/library");
    EXPECT_EQ (PanelLibrarian::newFolderIn (parent, "Live/Set.1"), parent.getChildFile ("Live#Set_1"));
    // Each dot becomes an underscore and the slash becomes #, so the name is a single entry and
    // cannot climb out of the parent.
    EXPECT_EQ (PanelLibrarian::newFolderIn (parent, "../up"), parent.getChildFile ("__#up"));
    // An empty name yields the parent itself. That folder exists, which is how the page comes to
    // answer an empty entry with the box for a name already in use.
    EXPECT_EQ (PanelLibrarian::newFolderIn (parent, ""), parent);
}

//==============================================================================
TEST_F (LibrarianPageTest, APresetFileGoesToTheEditBufferWhateverHeaderItHolds)
{
    PanelLibrarian page (&processor());
    const auto file = PresetFiles::write (library(), "Junk header.syx", "Junk header");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    ASSERT_EQ ((int) bytes.getSize(), SysexDumps::presetDumpSize);

    // Fills the header with 0x80, 0x85, 0x8A and so on. The first byte is then not the F0 that
    // opens a SysEx message, so the file can be sent only if its header is ignored.
    for (int i = 0; i < SysexDumps::headerSize; ++i)
        bytes[(size_t) i] = (char) (0x80 + i * 5);

    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    page.sendToPanelSound (file);
    const auto sent = sentMessages();
    ASSERT_EQ (sent.size(), 1u);
    ASSERT_EQ ((int) sent[0].getRawDataSize(), SysexDumps::presetDumpSize);

    const auto header = InstrumentMessages::fromText (InstrumentMessages::editBufferHeader);
    const auto* out = sent[0].getRawData();
    // The header must be the edit buffer's own, whatever the file held, and everything after it
    // must be the file's bytes unchanged.
    EXPECT_EQ (juce::MemoryBlock (out, (size_t) SysexDumps::headerSize), juce::MemoryBlock (header.getRawData(), (size_t) header.getRawDataSize()));
    EXPECT_EQ (juce::MemoryBlock (out + SysexDumps::headerSize, (size_t) (SysexDumps::presetDumpSize - SysexDumps::headerSize)),
               juce::MemoryBlock (bytes.begin() + SysexDumps::headerSize, (size_t) (SysexDumps::presetDumpSize - SysexDumps::headerSize)));
    // F7 ends a SysEx message, so the message sent is a complete one.
    EXPECT_EQ (out[SysexDumps::presetDumpSize - 1], 0xF7);
    EXPECT_TRUE (asked.empty());
}

TEST_F (LibrarianPageTest, AFileThatIsNoSendablePresetSendsNothing)
{
    PanelLibrarian page (&processor());
    const auto good = PresetFiles::write (library(), "Good.syx", "Good");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (good.loadFileAsData (bytes));

    // The spoil function damages a copy of a good preset. An empty function means that no file is
    // written at all. boxed tells whether the user is to get a message.
    struct Case { const char* name; std::function<void (juce::MemoryBlock&)> spoil; bool boxed; };
    const Case cases[] = {
        { "status byte.syx", [] (juce::MemoryBlock& b) { b[400] = (char) 0x90; }, true },
        { "no end.syx",      [] (juce::MemoryBlock& b) { b[755] = 0x00; }, true },
        { "short.syx",       [] (juce::MemoryBlock& b) { b.setSize (755); }, true },
        { "missing.syx",     {}, false },
    };

    for (const auto& c : cases)
    {
        const auto file = library().getChildFile (c.name);

        if (c.spoil)
        {
            // Copied anew for each case, so that one case's damage does not carry over into the
            // next.
            auto spoilt = bytes;
            c.spoil (spoilt);
            ASSERT_TRUE (file.replaceWithData (spoilt.getData(), spoilt.getSize()));
        }

        asked.clear();
        page.sendToPanelSound (file);
        pumpMessagesFor (20);
        // The queue is flushed and emptied here, so a message sent by one case cannot be counted
        // against another.
        EXPECT_TRUE (sentMessages().empty()) << c.name;
        EXPECT_EQ (asked.size(), c.boxed ? 1u : 0u) << c.name;
    }

    // A reader that was given no file goes through the other overload and must also leave the port
    // silent.
    page.sendToPanelSound (SysexReader());
    EXPECT_TRUE (sentMessages().empty()) << "an empty reader";
}

//==============================================================================
TEST_F (LibrarianPageTest, DisplayShowsTheBankStatusExactlyWhileTheInstrumentIsNotConnected)
{
    PanelLibrarian page (&processor());
    page.setVisible (false);
    // Hidden beforehand so that a label seen later can only have been shown by display().
    page.hardwareBank->bankStatus_l.setVisible (false);
    page.display();
    EXPECT_FALSE (page.isTimerRunning (PanelLibrarian::folderReselectTimer)) << "a hidden page does nothing";

    page.setVisible (true);

    for (const bool connected : { false, true })
    {
        page.hardwareConnected = connected;
        // Set to the opposite of the page's own flag on purpose: the label has to follow
        // hardwareConnected, and would come out wrong if it followed the processor's flag.
        processor().hardwareAnswered = ! connected;
        page.display();
        EXPECT_EQ (page.hardwareBank->bankStatus_l.isVisible(), ! connected);
        EXPECT_TRUE (page.isTimerRunning (PanelLibrarian::folderReselectTimer));
    }
}

//==============================================================================
TEST_F (LibrarianPageTest, SharePresetsHandsTheSelectedRowsFilesInRowOrder)
{
    writeThreePresets (library());
    PresetFiles::write (library(), "d.syx", "Delta", 1);
    PanelLibrarian page (&processor());
    page.setVisible (true);
    page.display();
    ASSERT_TRUE (listingLanded (*page.presetsDisplay));
    std::vector<juce::String> happened;
    page.onShowFullWindow = [&] { happened.push_back ("unfold"); };

    auto& table = page.presetsDisplay->table;
    // Picks rows 3, 0 and 2 in that order; the false arguments add to the selection without
    // clearing it. The share form must receive a, c and d, in row order and not in the order of
    // picking, and without Bravo in row 1.
    table.selectRow (3);
    table.selectRow (0, false, false);
    table.selectRow (2, false, false);
    page.sharePresets_k.triggerClick();
    pumpMessagesFor (60);

    EXPECT_EQ (happened, std::vector<juce::String> { "unfold" });
    EXPECT_TRUE (asked.empty());
    EXPECT_TRUE (page.panelShare.isVisible());
    EXPECT_EQ (page.panelShare.filesToShare,
               juce::Array<juce::File> ({ library().getChildFile ("a.syx"), library().getChildFile ("c.syx"), library().getChildFile ("d.syx") }));
}

TEST_F (LibrarianPageTest, AFolderHoldingNamesThatAreNotUtf8IsNamedInOneWarningOnly)
{
    const auto odd = library().getChildFile ("Odd names");
    PresetFiles::write (odd, "Fine.syx", "Fine");
    // Written with a standard stream because the bytes FF and FE never occur in UTF-8 and this
    // name must reach the disk raw. A stream creates no folders, so the valid preset has to be
    // written first. The temporary closes the file at the end of the statement.
    std::ofstream (odd.getFullPathName().toStdString() + "/bad\xff\xfe.syx") << "not a name";
    PanelLibrarian page (&processor());
    page.setVisible (true);

    // Counts by title, reason and folder, so other dialogs do not disturb the result.
    const auto warnings = [&]
    {
        return std::count_if (asked.begin(), asked.end(), [&odd] (const Dialogs::Request& r)
        {
            return r.title == "Warning" && r.text.contains ("not valid UTF-8") && r.text.endsWith (odd.getFullPathName());
        });
    };

    page.presetsDisplay->loadData (odd);
    ASSERT_TRUE (listingLanded (*page.presetsDisplay));
    // A negative result means that the wait ran out; zero or more means that the warning came.
    EXPECT_GE (pumpMessagesUntil ([&] { return warnings() > 0; }), 0);
    EXPECT_EQ (rowNames (page), juce::StringArray ({ "Fine" }));

    // Listed again, by the table and by the folder pane: no second warning.
    page.presetsDisplay->reload();
    ASSERT_TRUE (listingLanded (*page.presetsDisplay));
    page.presetsbrowser->selectFolder (odd);
    // A second warning would arrive through the message loop, so the loop is given time to deliver
    // it before the count is taken.
    pumpMessagesFor (200);
    EXPECT_EQ (warnings(), 1);
}

TEST_F (LibrarianPageTest, TheLoadedPresetsRowIsFoundUnderEitherSpellingOfTheMakersFolder)
{
    // A folder under the maker's name spelled without its full stop, as older libraries were.
    const auto data = processor().dataFolder;
    // The paths below are built by swapping this folder's name, so the test means nothing if the
    // data folder lies elsewhere.
    ASSERT_TRUE (data.getParentDirectory().getFileName() == "Drel Virid Inc.");
    const auto older = data.getParentDirectory().getSiblingFile ("Drel Virid Inc").getChildFile ("Quillatern 52").getChildFile ("Older");
    ASSERT_TRUE (older.createDirectory());

    // The numbers are padded to two digits so that name order equals number order: "Preset 65" is
    // row 65. Without padding, 10 would sort before 2.
    for (int i = 0; i < 80; ++i)
        PresetFiles::write (older, "p" + juce::String (i).paddedLeft ('0', 2) + ".syx", "Preset " + juce::String (i).paddedLeft ('0', 2));

    PanelLibrarian page (&processor());
    page.setVisible (true);
    page.presetsDisplay->loadData (older);
    ASSERT_TRUE (listingLanded (*page.presetsDisplay));
    ASSERT_EQ (page.presetsDisplay->rows.getNumRows(), 80);
    auto& table = page.presetsDisplay->table;

    struct Case { juce::File loaded; int row; };
    // Differs from the listed folder only in the full stop. The test writes no file there, so the
    // row has to be found by comparing paths.
    const auto spelledWithStop = juce::File (older.getFullPathName().replace ("Drel Virid Inc", "Drel Virid Inc.")).getChildFile ("p71.syx");
    const Case cases[] = {
        { older.getChildFile ("p65.syx"), 65 },   // the same spelling
        { spelledWithStop, 71 },                  // the loaded file under the full stop
        { older.getChildFile ("gone.syx"), 0 },   // no row: the list goes to its top
    };

    for (const auto& c : cases)
    {
        // Scrolls to the far end first, to row 79 when row 0 is expected and to row 0 otherwise,
        // so the expected row does not count as found merely because it was already in view.
        table.scrollToEnsureRowIsOnscreen (c.row == 0 ? 79 : 0);
        page.currentFile = c.loaded;
        page.setRowActive (-1, 1);
        // The scrolling is checked only after the repaint timer that setRowActive() starts has
        // stopped again.
        ASSERT_TRUE (waitFor ([&] { return ! page.isTimerRunning (PanelLibrarian::rowRepaintTimer); }));

        EXPECT_TRUE (table.getViewport()->getBounds().intersects (table.getRowPosition (c.row, true))) << c.loaded.getFullPathName();
    }
}

TEST_F (LibrarianPageTest, RemembersTheFolderOnceTheTreeIsReadAndKeepsTheSelectedRows)
{
    const auto live = library().getChildFile ("Live");
    ASSERT_TRUE (live.createDirectory());
    writeThreePresets (live);
    // Stored before the page is built, so that it is the folder the page has to return to.
    processor().settingsFile->setValue ("LibrarianBrowserFolder", live.getFullPathName());
    PanelLibrarian page (&processor());
    page.setVisible (true);
    writeThreePresets (library());
    page.display();
    ASSERT_TRUE (listingLanded (*page.presetsDisplay));
    // Selected while the library itself is still listed. When the timer moves on to the remembered
    // folder, this selection must not reappear on whatever preset is then in row 1.
    page.presetsDisplay->table.selectRow (1);

    ASSERT_TRUE (waitFor ([&] { return ! page.isTimerRunning (PanelLibrarian::folderReselectTimer); }));
    EXPECT_EQ (page.presetsbrowser->getSelectedFolder(), live);
    EXPECT_EQ (page.presetsDisplay->currentFolder, live);
    ASSERT_TRUE (listingLanded (*page.presetsDisplay));
    EXPECT_EQ (page.presetsDisplay->table.getNumSelectedRows(), 0) << "a row of the library's own presets is no row of Live";

    // Shown again: Live is reselected, and the row selected in it stays selected on its preset.
    auto& table = *page.presetsDisplay;
    table.table.selectRow (2);
    // The file is remembered and not the row number, because the selection has to stay with the
    // preset after the listing has been read again.
    const auto selectedPreset = table.fileOfRow (2);
    page.display();
    ASSERT_TRUE (waitFor ([&] { return ! page.isTimerRunning (PanelLibrarian::folderReselectTimer); }));
    ASSERT_TRUE (listingLanded (table));
    EXPECT_EQ (page.presetsbrowser->getSelectedFolder(), live);
    ASSERT_EQ (table.table.getNumSelectedRows(), 1);
    EXPECT_EQ (table.fileOfRow (table.table.getSelectedRow()), selectedPreset);
}

TEST_F (LibrarianPageTest, ItsPausedActionsWaitForTheirTimersTick)
{
    const auto live = library().getChildFile ("Live");
    ASSERT_TRUE (live.createDirectory());
    processor().settingsFile->setValue ("LibrarianBrowserFolder", live.getFullPathName());
    const auto bankFolder = DataFolder::hardwareBank();
    bankFolder.createDirectory();

    // Fills the first three slots, so the rows 1 and 2 that are chosen below hold presets.
    for (int slot = 0; slot < 3; ++slot)
        PresetFiles::write (bankFolder, BankDump::slotFileName (slot), "Slot " + juce::String (slot));

    PanelLibrarian page (&processor());
    page.setVisible (true);
    page.hardwareBank->reloadFolder();

    // start sets off the pause, happened tells whether the delayed action has taken place, and
    // ready tells when the tick may be run. The owner is held by reference, so the page must
    // outlive the cases.
    struct Case
    {
        const char* name;
        juce::MultiTimer& owner;
        int timer, lengthMs;
        std::function<void()> start;
        std::function<bool()> happened, ready;
    };

    const auto mouseEvent = [&page] (int clicks)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 page.hardwareBank, page.hardwareBank, juce::Time(), {}, juce::Time(), clicks, false);
    };
    // Reads the processor's flag. Choosing a slot has to turn it off, and the timer's tick has to
    // turn it on again.
    const auto following = [&] { return processor().followHardwarePresets.load(); };
    const auto reselected = [&] { return page.presetsbrowser->getSelectedFolder() == live; };
    const auto treeRead = [&] { return ! page.presetsbrowser->isLoading(); };   // the tree selects only what it has read

    const Case cases[] = {
        { "following the instrument again after a slot is chosen in the bank table with Return", processor(),
          PluginAudioProcessor::followPresetsTimer, 1100,
          [&] { page.hardwareBank->returnKeyPressed (1); }, following, [] { return true; } },
        { "following the instrument again after a slot is double-clicked in the bank table", processor(),
          PluginAudioProcessor::followPresetsTimer, 1100,
          [&] { page.hardwareBank->cellDoubleClicked (2, 2, mouseEvent (2)); }, following, [] { return true; } },
        { "reselecting the remembered folder after the page is shown", page,
          PanelLibrarian::folderReselectTimer, 600,
          [&] { page.display(); }, reselected, treeRead },
        { "reselecting the remembered folder after New Folder", page,
          PanelLibrarian::folderReselectTimer, 200,
          [&]
          {
              // The case before left the remembered folder selected, which would make happened()
              // true from the start. With nothing selected, the new folder also goes into the
              // library's root, where the helper looks for it.
              page.presetsbrowser->deselectAllFolders();
              ASSERT_TRUE (newFolder (page, "Made", library().getChildFile ("Made")));
          }, reselected, treeRead },
    };

    // The timers are stepped here: the framework's timer thread may fire a timer early by
    // however long it had been idle, so the clock cannot tell one length from another. Each
    // length is read where the timer is started.
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        k.start();
        // Checked straight after the start, so an action done at once and not after its pause
        // fails here.
        EXPECT_FALSE (k.happened());
        ASSERT_TRUE (k.owner.isTimerRunning (k.timer));
        EXPECT_EQ (k.owner.getTimerInterval (k.timer), k.lengthMs);

        ASSERT_GE (pumpMessagesUntil (k.ready), 0);
        // Runs the tick by hand. It has to do the delayed work and also stop its own timer, or the
        // action would be repeated at every interval.
        k.owner.timerCallback (k.timer);
        EXPECT_TRUE (k.happened());
        EXPECT_FALSE (k.owner.isTimerRunning (k.timer));
    }
}

TEST_F (LibrarianPageTest, ThePagesOtherPausesStartWithTheirLengths)
{
    writeThreePresets (library());
    PanelLibrarian page (&processor());
    page.setVisible (true);
    page.display();
    ASSERT_TRUE (listingLanded (*page.presetsDisplay));
    auto& table = *page.presetsDisplay;
    accept = false;   // Cancel, for the delete box

    // A right-button click, which JUCE counts as a request for a popup menu, so that cellClicked()
    // takes its menu path.
    const auto popupClick = [&table]
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys::rightButtonModifier,
                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &table.table, &table.table, juce::Time(), {}, juce::Time(), 1, false);
    };

    struct Case
    {
        const char* name;
        juce::MultiTimer& owner;
        int timer, lengthMs;
        std::function<void()> start;
    };

    const Case cases[] = {
        { "marking the active rows again", page, PanelLibrarian::rowRepaintTimer, 100, [&] { page.setRowActive (-1, 0); } },
        { "lowering the tint once bank rows stop moving over the preset table", page, PanelLibrarian::dropHighlightTimer, 1000,
          [&] { table.itemDragMove ({ "HardwareBank3", page.hardwareBank, {} }, 0); } },
        { "opening a name cell's menu", table, PresetsDisplay::nameMenuTimer, 10,
          [&] { table.cellClicked (0, PresetsDisplay::nameColumn, popupClick()); } },
        { "opening a category cell's menu", table, PresetsDisplay::categoryMenuTimer, 10,
          [&] { table.cellClicked (0, PresetsDisplay::categoryColumn, popupClick()); } },
        { "re-reading the folder after the delete box", table, PresetsDisplay::reloadTimer, 200,
          [&]
          {
              // The delete box is answered with cancel, and the reload timer must start all the
              // same. It starts only after the answer has come through the loop, hence the wait.
              table.table.selectRow (0);
              table.deleteKeyPressed (0);
              ASSERT_GE (pumpMessagesUntil ([&] { return table.isTimerRunning (PresetsDisplay::reloadTimer); }), 0);
          } },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        // display() or an earlier step may have left this timer running, and then finding it
        // running after start() would prove nothing.
        k.owner.stopTimer (k.timer);
        k.start();
        ASSERT_TRUE (k.owner.isTimerRunning (k.timer));
        EXPECT_EQ (k.owner.getTimerInterval (k.timer), k.lengthMs);
        // Stopped before its tick can open a menu or read the folder again during the cases that
        // follow.
        k.owner.stopTimer (k.timer);
    }

    EXPECT_EQ (rowNames (page).size(), 3) << "nothing was deleted";
}

TEST_F (LibrarianPageTest, TheDropTintGoesOnceTheButtonIsUp)
{
    PanelLibrarian page (&processor());
    // Both tints are switched on directly, without a drag. No mouse button is held down during the
    // test, so a single tick has to clear both and stop the timer.
    page.presetsDisplay->bankDragOver = true;
    page.presetsbrowser->tree->setIsDraggedOverBackground (true);
    page.startTimer (PanelLibrarian::dropHighlightTimer, 1000);

    page.timerCallback (PanelLibrarian::dropHighlightTimer);
    EXPECT_FALSE (page.presetsDisplay->bankDragOver);
    EXPECT_FALSE (page.presetsbrowser->tree->draggedOverBackground);
    EXPECT_FALSE (page.isTimerRunning (PanelLibrarian::dropHighlightTimer));
}

// A file at the 64 MiB read cap dropped on either pane was read and written on the message
// thread: half a second with the host's windows stopped.
TEST_F (LibrarianPageTest, AFileLargerThanABankDroppedOnEitherPaneIsRefusedByItsSizeWithinAFrame)
{
    PanelLibrarian page (&processor());
    page.setBounds (0, 0, PanelLibrarian::designWidth, PanelLibrarian::designHeight);
    // The first listing must be over before anything is dropped, so that its work is not mixed
    // into the timing.
    ASSERT_TRUE (listingLanded (*page.presetsDisplay));
    ASSERT_EQ (page.presetsDisplay->currentFolder, library());

    const TemporaryFolder desktop ("qln52-desktop-");
    const auto huge = desktop.writeBytes ("Huge.syx", NoReplaceFile::maximumCopySize);
    const auto bank = desktop.writeBytes ("Bank.syx", (size_t) BankDump::size);
    // Both files go into one drop: the large one must be refused without keeping the bank file
    // from being stored.
    const juce::StringArray dropped { huge.getFullPathName(), bank.getFullPathName() };
    const std::pair<const char*, std::function<void()>> drops[] = {
        { "on the folder pane, below its rows", [&] { page.presetsbrowser->filesDropped (dropped, 10, page.presetsbrowser->getHeight() - 2); } },
        { "on the preset table",                [&] { page.presetsDisplay->filesDropped (dropped, 10, 10); } },
    };

    for (const auto& [where, drop] : drops)
    {
        SCOPED_TRACE (where);
        // Removes the copy stored by the drop before, so that each pane has to store the file
        // itself and meets no existing name.
        library().getChildFile ("Bank.syx").deleteFile();
        asked.clear();

        MessageThreadStallWatcher watcher;
        // Times the drop call itself. The loop then runs until the page's file jobs are done, and
        // the longest single task on the message thread in all that time has to fit into a frame.
        watcher.time (drop);
        ASSERT_TRUE (watcher.runUntil ([&] { return ! page.fileJobs.isBusy(); }));
        EXPECT_LT (watcher.longestMilliseconds(), MessageThreadStallWatcher::frameBudgetMilliseconds) << "the longest message-thread task, against a frame";

        EXPECT_FALSE (library().getChildFile ("Huge.syx").exists());
        EXPECT_EQ (library().getChildFile ("Bank.syx").getSize(), (juce::int64) BankDump::size) << "a bank file is stored";
        // One box for the whole drop, naming the refused file and its reason and leaving out the
        // one that was stored.
        ASSERT_EQ (asked.size(), 1u);
        EXPECT_TRUE (asked[0].text.contains ("Huge.syx (larger than any preset or bank file)")) << asked[0].text;
        EXPECT_FALSE (asked[0].text.contains ("Bank.syx")) << asked[0].text;
    }
}

TEST_F (LibrarianPageTest, AFolderChosenInThePaneIsSortedLikeTheFolderBefore)
{
    const auto live = library().getChildFile ("Live");
    ASSERT_TRUE (live.createDirectory());
    writeThreePresets (live);
    PanelLibrarian page (&processor());
    page.setVisible (true);
    // The page starts with names ascending, so one click gives descending. Only an order other
    // than the default can show that the sorting is carried over to the next folder.
    page.nameSort_k.triggerClick();   // names descending
    pumpMessagesFor (60);

    ASSERT_TRUE (waitFor ([&]
    {
        page.presetsbrowser->selectFolder (live);
        return page.presetsbrowser->getSelectedFolder() == live;
    }));

    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                  1.0f, 0.0f, 0.0f, 0.0f, 0.0f, page.presetsbrowser, page.presetsbrowser, now, {}, now, 1, false);
    // Selecting the folder and clicking it are separate steps: the handler for the click is called
    // directly with a left-button event made by hand.
    page.presetsbrowser->fileClicked (live, click);

    // rowNames() waits for the new folder's listing. Alpha, Bravo, Charlie here would mean that
    // the folder change had reset the sorting.
    EXPECT_EQ (rowNames (page), juce::StringArray ({ "Charlie", "Bravo", "Alpha" }));
}
