/*
 * Drives the program's own save chooser through its window with keys and clicks, and checks what
 * it lists, where the focus goes, how small it gets, which file it hands over and which folders it
 * makes. A test builds a ShownChooser, as a rule waits for the listing, and then finds the panel's
 * controls afresh through static lookups that start from whichever component is modal. Dialogs
 * that the chooser raises are answered by a responder set on Dialogs, which the fixture's
 * destructor clears. Keys and closing take effect through the message loop, so messages are pumped
 * before a result is read. Where the platform has a file dialog of its own, the tests skip
 * themselves.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>
#include "Dialogs.h"
#include "FileChooserPanel.h"
#include "KeyboardInput.h"
#include "LookTestSupport.h"
#include "MessagePump.h"
#include "MessageThreadStallWatcher.h"
#include "TemporaryFolder.h"
#include "WindowManagerHints.h"

namespace
{
    /** A save chooser as the dialog layer shows it, in front and modal; it goes with the test. */
    struct ShownChooser
    {
        // The member initialiser of chosen runs before this body, so the callback captures a
        // pointer that is already set.
        explicit ShownChooser (const juce::File& start)
        {
            // The callback holds its own share of the vector and no pointer to this object, so a
            // file handed over late still has somewhere to go.
            FileChooserPanel::show ({ "Save bank as", start, "*.syx", true, false },
                                    [chosen = chosen] (const juce::File& file) { chosen->push_back (file); });
        }

        ~ShownChooser()
        {
            // The responder goes before any message is pumped. A test's responder may refer to a
            // vector declared after the chooser, as in the New Folder test, and that vector is
            // already destroyed by the time this runs.
            Dialogs::setResponder ({});

            // Leaving the modal state takes a component off JUCE's modal stack at once, so the
            // loop works down from a dialog on top to the chooser under it and then ends.
            while (auto* modal = juce::Component::getCurrentlyModalComponent())
                modal->exitModalState (0);
            // JUCE completes a modal component from a later message, callbacks included, so the
            // loop has to run before the next chooser or test begins.
            pumpMessagesFor (50);
        }

        // Looked up anew on each call and null once nothing is modal, which is how a test sees
        // that the chooser has closed. It is also null while something other than a DialogWindow
        // is on top.
        static juce::DialogWindow* window()
        {
            return dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
        }

        // The cast tells the chooser's window from any other dialog window: with different content
        // inside, the result is null.
        static FileChooserPanel* panel()
        {
            return window() != nullptr ? dynamic_cast<FileChooserPanel*> (window()->getContentComponent()) : nullptr;
        }

        // Can be called straight after the constructor, since a panel that is not there yet counts
        // as still waiting. A negative result from the pump means the condition was not met in
        // time.
        static bool listed()
        {
            return pumpMessagesUntil ([] { return panel() != nullptr && ! panel()->isListing(); }, 20000) >= 0;
        }

        // Searches the panel's direct children only and returns the first that has the type, or a
        // type derived from it, and satisfies the condition; null if there is none. The panel must
        // exist, as it is used unchecked. Child cannot be deduced from a lambda, so callers name
        // it.
        template <typename Child>
        static Child* child (const std::function<bool (Child&)>& wanted)
        {
            for (auto* c : panel()->getChildren())
                if (auto* typed = dynamic_cast<Child*> (c); typed != nullptr && wanted (*typed))
                    return typed;

            return nullptr;
        }

        // Accepts the first child of the type, so a second text editor placed before the name
        // field in the panel would be picked up instead. The same holds for the list below. Both
        // need the chooser on screen.
        static juce::TextEditor& nameField()   { return *child<juce::TextEditor> ([] (auto&) { return true; }); }
        static juce::ListBox& list()           { return *child<juce::ListBox> ([] (auto&) { return true; }); }

        // Finds a button by its exact caption, so rewording a caption in the panel has to be
        // followed here: an unknown one leaves nothing to refer to.
        static juce::TextButton& button (const juce::String& text)
        {
            return *child<juce::TextButton> ([&text] (juce::TextButton& b) { return b.getButtonText() == text; });
        }

        // Compares the whole text of each label and does not ask whether the label is visible. A
        // message therefore counts as gone only when the label's text has changed.
        static bool says (const juce::String& text)
        {
            return child<juce::Label> ([&text] (juce::Label& l) { return l.getText() == text; }) != nullptr;
        }

        /** What the chooser handed over, kept past the chooser. */
        const std::shared_ptr<std::vector<juce::File>> chosen = std::make_shared<std::vector<juce::File>>();
    };

    // Asked first in each test, because a ShownChooser would otherwise have no panel for its
    // lookups to find.
    bool desktopChooserInstalled()   { return juce::FileChooser::isPlatformDialogAvailable(); }

    // Uses plain system calls, one pair for each file, with names padded to equal length: 7
    // becomes "Bank 000007.syx". A file that cannot be made is not reported here; it shows up as a
    // missing row in the test's count.
    void makeEmptyFiles (const juce::File& folder, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const auto path = folder.getChildFile ("Bank " + juce::String (i).paddedLeft ('0', 6) + ".syx").getFullPathName();
            ::close (::open (path.toRawUTF8(), O_CREAT | O_WRONLY, 0600));
        }
    }
}

// Each key press goes through the watcher's time() and each wait through its runUntil(), so that
// the work done on the message thread is measured both when a key is handled and when a listing
// lands.
TEST (FileChooserPanel, ListsAHundredThousandEntriesOffTheMessageThreadAndDropsAListingItHasLeft)
{
    if (desktopChooserInstalled())
        GTEST_SKIP() << "a desktop chooser is installed, so the program's own one is not shown";

    constexpr int entries = 100000;
    TemporaryFolder parent;
    const auto big = parent.getFolder().getChildFile ("Big");
    big.createDirectory();
    makeEmptyFiles (big, entries);

    // The chooser opens beside the big folder and has drawn itself (a first drawing loads the
    // fonts) before the watch starts; the user then types the folder's name.
    ShownChooser chooser (parent.getFolder());
    ASSERT_TRUE (ShownChooser::listed());
    pumpMessagesFor (200);

    MessageThreadStallWatcher watcher;
    watcher.time ([] { KeyboardInput::type ("Big"); KeyboardInput::press (KeyboardInput::returnKey); });
    // The panel's folder changes at once while its rows follow later. That is why getFolder() is
    // checked here during the reading, and getRows().getFolder() further down once a listing has
    // landed.
    EXPECT_EQ (ShownChooser::panel()->getFolder(), big);
    EXPECT_TRUE (ShownChooser::says (FileChooserPanel::readingText)) << "it says it is reading meanwhile";

    ASSERT_TRUE (watcher.runUntil ([] { return ! ShownChooser::panel()->isListing(); }));
    // The extra row is "..", which leads to the folder above: 100000 files give 100001 rows.
    ASSERT_EQ (ShownChooser::panel()->getRows().getRows().size(), (size_t) entries + 1);
    EXPECT_FALSE (ShownChooser::says (FileChooserPanel::readingText));

    // Up (the big listing is let go), back into the big folder and up again before its
    // listing lands: only the parent's listing is ever shown.
    watcher.time ([] { KeyboardInput::press (juce::KeyPress (juce::KeyPress::backspaceKey)); });
    ASSERT_TRUE (watcher.runUntil ([] { return ! ShownChooser::panel()->isListing(); }));
    // Row 0 is ".." and row 1 is Big, the only entry in the parent. With Big selected, the Return
    // pressed next opens it again without any typing.
    ASSERT_EQ (ShownChooser::list().getSelectedRow(), 1) << "the folder left is highlighted";
    // Keeps the largest row count seen at any poll. Had the abandoned listing been shown even
    // briefly between two polls that saw it, this would hold 100001 instead of 2.
    size_t mostRowsShown = 0;
    watcher.time ([] { KeyboardInput::press (KeyboardInput::returnKey); });
    EXPECT_EQ (ShownChooser::panel()->getFolder(), big);
    watcher.time ([] { KeyboardInput::press (juce::KeyPress (juce::KeyPress::backspaceKey)); });
    ASSERT_TRUE (watcher.runUntil ([&]
    {
        mostRowsShown = std::max (mostRowsShown, ShownChooser::panel()->getRows().getRows().size());
        return ! ShownChooser::panel()->isListing();
    }));
    // Leaves time for the abandoned listing to arrive after the parent's. The row count is then
    // read once more, so a late replacement is caught as well as an early one.
    pumpMessagesFor (200);
    EXPECT_EQ (ShownChooser::panel()->getRows().getFolder(), parent.getFolder());
    EXPECT_EQ (std::max (mostRowsShown, ShownChooser::panel()->getRows().getRows().size()), 2u) << "\"..\" and Big";

    EXPECT_LT (watcher.longestMilliseconds(), MessageThreadStallWatcher::frameBudgetMilliseconds) << "the longest message-thread task, against a frame";

    // Into the big folder once more, and the chooser closed with its rows shown.
    ShownChooser::nameField().setText ("Big", false);
    // Return goes to the component that has the focus, so the field is given it before the key is
    // pressed.
    ShownChooser::nameField().grabKeyboardFocus();
    KeyboardInput::press (KeyboardInput::returnKey);
    ASSERT_TRUE (watcher.runUntil ([] { return ! ShownChooser::panel()->isListing(); }));
    ASSERT_EQ (ShownChooser::panel()->getRows().getRows().size(), (size_t) entries + 1);
    pumpMessagesFor (200);

    // A second watcher, so that closing is judged by its own longest task and not together with
    // the listing above.
    MessageThreadStallWatcher closing;
    // A SafePointer turns null when its component is deleted, so the wait below lasts until the
    // window is really destroyed and not merely hidden.
    juce::Component::SafePointer<juce::Component> window (ShownChooser::window());
    closing.time ([] { KeyboardInput::press (juce::KeyPress (juce::KeyPress::escapeKey)); });
    ASSERT_TRUE (closing.runUntil ([&window] { return window == nullptr; }));
    // Watching goes on for another 200 ms after the window has gone, so that clearing up which is
    // put off to a later message still counts towards the longest task.
    const auto settled = juce::Time::getMillisecondCounter() + 200;
    closing.runUntil ([settled] { return juce::Time::getMillisecondCounter() >= settled; });
    EXPECT_LT (closing.longestMilliseconds(), MessageThreadStallWatcher::frameBudgetMilliseconds) << "closing it with the rows shown";
}

TEST (FileChooserPanel, TabGoesRoundItsControlsWithARingRoundTheOneThatHasTheFocus)
{
    if (desktopChooserInstalled())
        GTEST_SKIP() << "a desktop chooser is installed, so the program's own one is not shown";

    TemporaryFolder folder;
    ShownChooser chooser (folder.getFolder().getChildFile ("Drums"));
    ASSERT_TRUE (ShownChooser::listed());
    auto& panel = *ShownChooser::panel();
    // The ring is compared pixel by pixel, so the colour is made opaque first: a translucent one
    // would blend with the background and never match exactly.
    const auto ring = panel.findColour (juce::TextEditor::highlightColourId).withAlpha (1.0f);
    // Looks at the pixel just outside each side at half height. The right edge is exclusive, so a
    // control at x 10 that is 90 wide is checked at 9 and at 100. The controls are children of the
    // panel, so their bounds fit the panel's picture without conversion.
    const auto ringShownRound = [&panel, ring] (juce::Component& control)
    {
        const auto image = LookTestSupport::snapshot (panel);
        const auto box = control.getBounds();
        return image.getPixelAt (box.getX() - 1, box.getCentreY()) == ring && image.getPixelAt (box.getRight(), box.getCentreY()) == ring;
    };
    // The order of this array is the expected Tab order, starting with the control that has the
    // focus when the chooser opens.
    juce::Component* const controls[] = { &ShownChooser::nameField(), &ShownChooser::list(), &ShownChooser::button ("New Folder"),
                                          &ShownChooser::button ("Cancel"), &ShownChooser::button ("Save") };
    const auto picturesFolder = juce::SystemStats::getEnvironmentVariable ("QLN52_CHOOSER_PICTURES", {});

    // Six passes for five controls: in the last, 5 % 5 is 0, so the focus must have come back to
    // the name field.
    for (int tab = 0; tab <= 5; ++tab)
    {
        SCOPED_TRACE (tab);
        auto* expected = controls[tab % 5];
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        // The focus may sit in a child of the control, so a parent of the focused component is
        // accepted too. With no focus at all, both conditions are false and the message says
        // "nothing".
        ASSERT_TRUE (focused == expected || expected->isParentOf (focused))
            << "the keys go to " << (focused == nullptr ? "nothing" : focused->getName());

        // All five are checked on each pass, so a ring left behind on the previous control fails
        // as surely as one missing from the current control.
        for (auto* control : controls)
            EXPECT_EQ (ringShownRound (*control), control == expected) << control->getName();

        if (picturesFolder.isNotEmpty())
            juce::PNGImageFormat().writeImageToStream (LookTestSupport::snapshot (*ShownChooser::window()),
                                                       *juce::File (picturesFolder).getChildFile ("chooser tab " + juce::String (tab) + ".png").createOutputStream());

        // Tab is pressed after the checks, so the first pass sees the chooser as it opened.
        KeyboardInput::press (juce::KeyPress (juce::KeyPress::tabKey));
        pumpMessagesFor (20);
    }
}

TEST (FileChooserPanel, KeepsItsListNameAndButtonsUsableAtItsSmallestSize)
{
    if (desktopChooserInstalled())
        GTEST_SKIP() << "a desktop chooser is installed, so the program's own one is not shown";

    TemporaryFolder folder;
    ShownChooser chooser (folder.getFolder());
    ASSERT_NE (ShownChooser::window(), nullptr);
    auto& window = *ShownChooser::window();

    // As the user drags the window's corner, which the window's own limits hold.
    window.setBoundsConstrained (window.getBounds().withSize (200, 120));
    pumpMessagesFor (20);

    auto& panel = *ShownChooser::panel();
    // The request for 200 x 120 has to be raised to the limits. They are checked on the panel, the
    // window's content, and not on the outer window.
    EXPECT_GE (panel.getWidth(), FileChooserPanel::minimumWidth);
    EXPECT_GE (panel.getHeight(), FileChooserPanel::minimumHeight);

    // The casts give the braces one common element type, which the loop needs.
    for (auto* control : { (juce::Component*) &ShownChooser::list(), (juce::Component*) &ShownChooser::nameField(),
                           (juce::Component*) &ShownChooser::button ("Cancel"), (juce::Component*) &ShownChooser::button ("Save"),
                           (juce::Component*) &ShownChooser::button ("New Folder") })
    {
        EXPECT_TRUE (panel.getLocalBounds().contains (control->getBounds())) << control->getName();
        EXPECT_GE (control->getHeight(), 20) << control->getName();
        EXPECT_GE (control->getWidth(), 90) << control->getName();
    }

    EXPECT_GE (ShownChooser::list().getHeight(), 3 * ShownChooser::list().getRowHeight()) << "a few entries show";
    const auto name = ShownChooser::nameField().getBounds(), cancel = ShownChooser::button ("Cancel").getBounds();
    EXPECT_FALSE (name.intersects (cancel));
    EXPECT_FALSE (cancel.intersects (ShownChooser::button ("New Folder").getBounds()));

    // The window manager resizes it too (a modifier-drag, a key, a tiling layout) and keeps it
    // no smaller than the window tells it. The framework tells it only for a window in the
    // desktop's frame, once the window's size is settled, and takes that frame off the limits.
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    std::optional<juce::Point<int>> told;
    // The hint may appear only after some messages, so it is read again at each poll. The
    // assignment inside the condition keeps the last value for the checks that follow.
    pumpMessagesUntil ([&] { return (told = WindowManagerHints::smallestSize (*peer)).has_value(); }, 10000);
    ASSERT_TRUE (told.has_value()) << "the window manager may make it as small as it likes";
    // A peer that knows no frame gives an empty optional, which is counted here as a frame of zero
    // width.
    const auto frameIfAny = peer->getFrameSizeIfPresent();
    const auto frame = frameIfAny ? *frameIfAny : juce::BorderSize<int>();
    // The frame is added back before comparing: with one of 2 pixels on each side, a limit told as
    // minimumWidth - 4 is still right.
    EXPECT_GE (told->x + frame.getLeftAndRight(), FileChooserPanel::minimumWidth);
    EXPECT_GE (told->y + frame.getTopAndBottom(), FileChooserPanel::minimumHeight);
}

/** Typing goes into the name before its extension, as in a desktop chooser: the proposed
    name is selected without it, and a letter typed in the list (after picking a file too)
    goes to the end of the name, not after the extension. */
TEST (FileChooserPanel, TypingGoesIntoTheNameBeforeItsExtension)
{
    if (desktopChooserInstalled())
        GTEST_SKIP() << "a desktop chooser is installed, so the program's own one is not shown";

    TemporaryFolder folder;
    folder.getFolder().getChildFile ("Bass.syx").create();
    // The first press moves into the list and leaves the proposed name as it was; the second
    // reaches Bass.syx below "..", and its name replaces the proposal.
    const auto down = [] { KeyboardInput::press (juce::KeyPress (juce::KeyPress::downKey)); };
    struct Case { const char* what; const char* proposed; std::function<void()> keys; const char* named; };
    // The last column is the text in the field, not the file saved. In the last case the field
    // reads "Pad.syx.syx", yet the file handed over must carry the extension once.
    const Case cases[] = {
        { "typed over the proposed name",        "Brass Lead.syx",     [] { KeyboardInput::type ("Pad"); },                     "Pad.syx" },
        { "typed in the list",                   "Brass Lead.syx",     [&] { down(); KeyboardInput::type ("2"); },              "Brass Lead2.syx" },
        { "typed in the list after a file",      "Quillatern 52 Bank", [&] { down(); down(); KeyboardInput::type (" v2"); },    "Bass v2.syx" },
        { "typed in the list, no extension",     "My Lead",            [&] { down(); KeyboardInput::type ("2b"); },             "My Lead2b" },
        { "the extension typed as well",         "Brass Lead.syx",     [] { KeyboardInput::type ("Pad.syx"); },                 "Pad.syx.syx" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ShownChooser chooser (folder.getFolder().getChildFile (c.proposed));
        ASSERT_TRUE (ShownChooser::listed());
        ASSERT_EQ (ShownChooser::nameField().getText(), c.proposed);

        c.keys();
        EXPECT_EQ (ShownChooser::nameField().getText(), c.named);
        EXPECT_TRUE (ShownChooser::nameField().hasKeyboardFocus (false)) << "the keys go on into the name";

        KeyboardInput::press (KeyboardInput::returnKey);
        // Checked before front() is called, which has no defined result on an empty vector.
        ASSERT_GE (pumpMessagesUntil ([&] { return ! chooser.chosen->empty(); }, 2000), 0);
        const auto saved = chooser.chosen->front().getFileName();
        // The first ".syx" must also be the last four characters. "Pad.syx" has it at 3 with
        // length 7 and passes; "Pad.syx.syx" has it at 3 with length 11 and fails.
        EXPECT_EQ (saved.indexOf (".syx"), saved.length() - 4) << saved << ": the extension once, at the end";
    }
}

/** Space on the button that has the focus presses it, as on the desktop; it is no blank
    added to the name. */
TEST (FileChooserPanel, SpacePressesTheFocusedButton)
{
    if (desktopChooserInstalled())
        GTEST_SKIP() << "a desktop chooser is installed, so the program's own one is not shown";

    TemporaryFolder folder;
    std::vector<Dialogs::Request> asked;
    Dialogs::setResponder ([&asked] (const Dialogs::Request& request)
    {
        asked.push_back (request);
        return Dialogs::Answer { false, {}, {} };
    });

    // The order matters: each chooser's destructor clears the responder, so only the first pass,
    // New Folder, has one to answer it.
    for (const auto* name : { "New Folder", "Cancel" })
    {
        SCOPED_TRACE (name);
        ShownChooser chooser (folder.getFolder().getChildFile ("My Lead"));
        ASSERT_TRUE (ShownChooser::listed());
        ShownChooser::button (name).grabKeyboardFocus();
        // Drops whatever was asked while the chooser opened, so that the count below belongs to
        // the space key alone.
        asked.clear();

        // The key carries its character, as a real one does. Without it a text field would have
        // nothing to insert, and the check that the name is still "My Lead" would prove little.
        KeyboardInput::press (juce::KeyPress (juce::KeyPress::spaceKey, 0, ' '));
        // Either outcome ends the wait. Its result is not used, since the checks below fail if
        // neither came about.
        pumpMessagesUntil ([&] { return ! asked.empty() || ShownChooser::window() == nullptr; }, 2000);

        if (juce::String (name) == "Cancel")
        {
            EXPECT_EQ (ShownChooser::window(), nullptr) << "the chooser is closed";
        }
        else
        {
            EXPECT_EQ (asked.size(), 1u) << "the new folder's name is asked for";
            ASSERT_NE (ShownChooser::panel(), nullptr);
            EXPECT_EQ (ShownChooser::nameField().getText(), "My Lead");
        }
    }
}

TEST (FileChooserPanel, NewFolderMakesWhatWasTypedOrSaysWhyNot)
{
    if (desktopChooserInstalled())
        GTEST_SKIP() << "a desktop chooser is installed, so the program's own one is not shown";

    TemporaryFolder folder;
    folder.getFolder().getChildFile ("Kept").createDirectory();
    // Longer than the 255 bytes that common Linux file systems allow for one name, so the refusal
    // comes from the system, in its own words.
    const auto longName = juce::String::repeatedString ("x", 300);
    // A null made means that no folder is to be highlighted, and a null says that no message is to
    // appear. Kept has both, since it is there beforehand and is highlighted as well as reported.
    struct Case { juce::String typed; const char* made; const char* says; };
    // The last two names must survive unchanged. JUCE's createLegalFileName would strip the colon
    // and question mark, and a path that begins with "~" is an absolute one to JUCE on Linux,
    // which would lead out of the folder shown.
    const Case cases[] = {
        { "",              nullptr,          "A new folder needs a name." },
        { "  ",            nullptr,          "A new folder needs a name." },
        { "..",            nullptr,          "\"..\" is the name of the folder above: a new folder needs a name of its own." },
        { ".",             nullptr,          "\".\" is the name of this folder: a new folder needs a name of its own." },
        { "a/b",           nullptr,          "A folder's name cannot hold \"/\", which separates the folders of a path." },
        { longName,        nullptr,          "File name too long" },
        { "Kept",          "Kept",           "There is already a folder Kept here." },
        { "Drums: live?",  "Drums: live?",   nullptr },
        { "~Drums",        "~Drums",         nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed.substring (0, 20));
        ShownChooser chooser (folder.getFolder());
        ASSERT_TRUE (ShownChooser::listed());
        std::vector<Dialogs::Request> asked;
        // One responder serves both dialogs: the question for the name and any message that
        // follows. Both are recorded in the order they came.
        Dialogs::setResponder ([&asked, &c] (const Dialogs::Request& request)
        {
            asked.push_back (request);
            return Dialogs::Answer { true, {}, c.typed };
        });

        ShownChooser::button ("New Folder").triggerClick();
        ASSERT_GE (pumpMessagesUntil ([&] { return ! asked.empty(); }, 2000), 0);
        // The first request is the question. This gives a message about a refusal time to follow
        // it and a new listing time to start.
        pumpMessagesFor (100);
        ASSERT_TRUE (ShownChooser::listed());

        const auto folders = folder.getFolder().findChildFiles (juce::File::findDirectories, false);
        juce::StringArray names;
        for (const auto& f : folders)
            names.add (f.getFileName());
        names.sort (false);
        // Kept is expected in each case and the new folder only where one is made. Both lists are
        // sorted the same way, so the order in which the disk returns them does not matter.
        auto expected = c.made != nullptr && juce::String (c.made) != "Kept" ? juce::StringArray ({ c.made, "Kept" })
                                                                             : juce::StringArray ({ "Kept" });
        expected.sort (false);
        EXPECT_EQ (names, expected) << "made in the folder shown, under the name typed";

        const auto messages = std::count_if (asked.begin(), asked.end(), [] (const auto& r) { return r.kind == Dialogs::Kind::message; });

        if (c.says == nullptr)
        {
            EXPECT_EQ (messages, 0);
        }
        else
        {
            ASSERT_EQ (messages, 1);
            EXPECT_EQ (asked.back().title, "New Folder");
            // Only the end is compared, because the message may say more before the reason.
            EXPECT_TRUE (asked.back().text.endsWith (c.says)) << asked.back().text;
        }

        if (c.made != nullptr)
        {
            // Stops the test before a selection of -1, which means none, is used as an index.
            ASSERT_GE (ShownChooser::list().getSelectedRow(), 0);
            EXPECT_EQ (ShownChooser::panel()->getRows().getRows()[(size_t) ShownChooser::list().getSelectedRow()].name, c.made)
                << "the folder is shown highlighted";
        }

        // The next case starts again with Kept alone, as its expected list assumes.
        for (const auto& f : folders)
            if (f.getFileName() != "Kept")
                f.deleteRecursively();
    }
}
