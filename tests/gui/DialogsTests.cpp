#include <gtest/gtest.h>
#include "DesktopChooserPrograms.h"
#include "DialogScope.h"
#include "Dialogs.h"
#include "FileChooserPanel.h"
#include "KeyboardInput.h"
#include "MessagePump.h"
#include "TemporaryFolder.h"
#include <fcntl.h>
#include <unistd.h>

namespace
{
    // The choosers as plain functions, so that tables of cases can hold them.
    void saveChooser (const juce::String& title, const juce::File& start, const juce::String& pattern,
                      std::function<void (const juce::File&)> onChosen)
    {
        Dialogs::chooseFileToSave (title, start, pattern, std::move (onChosen));
    }

    /** A save chooser whose caller writes another file than the one chosen: a "v2" one. */
    void settledSaveChooser (const juce::String& title, const juce::File& start, const juce::String& pattern,
                             std::function<void (const juce::File&)> onChosen)
    {
        Dialogs::chooseFileToSave (title, start, pattern, [] (const juce::File& chosen)
        {
            // The settling step gets the chosen file and returns the one that will be written:
            // "Fresh Lead.syx" becomes "Fresh Lead v2.syx" in the same folder.
            return chosen.getSiblingFile (chosen.getFileNameWithoutExtension() + " v2" + chosen.getFileExtension());
        }, std::move (onChosen));
    }

    void openChooser (const juce::String& title, const juce::File& start, const juce::String& pattern,
                      std::function<void (const juce::File&)> onChosen)
    {
        Dialogs::chooseFileToOpen (title, start, pattern, std::move (onChosen));
    }

    /** Answers every dialog with a chosen answer and keeps what was asked. */
    class DialogsTest : public ::testing::Test
    {
    protected:
        // Replaces the responder set before, so a test can call it again for its next case. The
        // requests pile up in "asked" in the order they were made, and a loop that looks at
        // asked[0] has to clear the list first.
        void answerWith (Dialogs::Answer answer)
        {
            Dialogs::setResponder ([this, answer] (const Dialogs::Request& request)
            {
                asked.push_back (request);
                return answer;
            });
        }

        // The responder captures the fixture, and would be called with a dangling pointer by a
        // later test if it outlived this one.
        void TearDown() override  { Dialogs::setResponder ({}); }

        std::vector<Dialogs::Request> asked;
    };

    // These paths are only passed along and compared; no file is made at either.
    const juce::File presetFolder ("/presets"), chosenFile ("/presets/Bass.syx");
}

TEST_F (DialogsTest, QuestionsAnswerThroughTheirCallbackAfterTheCallReturns)
{
    using Ask = std::function<void (const juce::String&, const juce::String&, std::function<void (bool)>)>;
    // The generic lambda gives askYesNo the same shape as askOkCancel, so that both fit in one
    // column of the table.
    const Ask askYesNo = [] (const auto& title, const auto& text, auto onAnswer) { Dialogs::askYesNo (title, text, std::move (onAnswer)); };
    struct Case { const char* what; Ask ask; Dialogs::Kind kind; bool answer; };
    const Case cases[] = {
        { "OK",     Dialogs::askOkCancel, Dialogs::Kind::okCancel, true },
        { "Cancel", Dialogs::askOkCancel, Dialogs::Kind::okCancel, false },
        { "Yes",    askYesNo,             Dialogs::Kind::yesNo,    true },
        { "No",     askYesNo,             Dialogs::Kind::yesNo,    false },
    };

    for (const auto& c : cases)
    {
        asked.clear();
        answerWith ({ c.answer, {}, {} });
        std::vector<bool> answers;

        c.ask ("Delete preset", "Delete Bass?", [&] (bool answer) { answers.push_back (answer); });
        // Callers rely on the answer coming later: code after the call runs before the callback,
        // even though the responder has its answer ready.
        EXPECT_TRUE (answers.empty()) << c.what << ": answered inside the call";

        ASSERT_GE (pumpMessagesUntil ([&] { return ! answers.empty(); }), 0) << c.what;
        // Comparing the whole list, not just its first entry, also catches a callback that ran
        // twice.
        EXPECT_EQ (answers, std::vector<bool> { c.answer }) << c.what;
        ASSERT_EQ (asked.size(), 1u) << c.what;
        EXPECT_EQ (asked[0].kind, c.kind) << c.what;
        EXPECT_EQ (asked[0].title, "Delete preset") << c.what;
        EXPECT_EQ (asked[0].text, "Delete Bass?") << c.what;
    }
}

TEST_F (DialogsTest, FileChoosersHandOverTheChosenFileOrNoneWhenCancelled)
{
    using Choose = void (*) (const juce::String&, const juce::File&, const juce::String&,
                             std::function<void (const juce::File&)>);
    struct Case { const char* what; Choose choose; Dialogs::Kind kind; juce::File answer; };
    const Case cases[] = {
        { "save",           saveChooser, Dialogs::Kind::fileToSave, chosenFile },
        { "save cancelled", saveChooser, Dialogs::Kind::fileToSave, {} },
        { "open",           openChooser, Dialogs::Kind::fileToOpen, chosenFile },
        { "open cancelled", openChooser, Dialogs::Kind::fileToOpen, {} },
    };

    for (const auto& c : cases)
    {
        asked.clear();
        // The responder says yes even in the cancelled cases; it is the empty file that stands for
        // a cancelled chooser.
        answerWith ({ true, c.answer, {} });
        std::vector<juce::File> chosen;

        c.choose ("Export preset", presetFolder, "*.syx", [&] (const juce::File& file) { chosen.push_back (file); });
        EXPECT_TRUE (chosen.empty()) << c.what << ": answered inside the call";

        ASSERT_GE (pumpMessagesUntil ([&] { return ! chosen.empty(); }), 0) << c.what;
        // A cancelled chooser still calls back, with an empty file, so a caller can count on
        // hearing the end of it.
        EXPECT_EQ (chosen, std::vector<juce::File> { c.answer }) << c.what;
        ASSERT_EQ (asked.size(), 1u) << c.what;
        EXPECT_EQ (asked[0].kind, c.kind) << c.what;
        EXPECT_EQ (asked[0].title, "Export preset") << c.what;
        EXPECT_EQ (asked[0].folder, presetFolder) << c.what;
        EXPECT_EQ (asked[0].pattern, "*.syx") << c.what;
    }
}

TEST_F (DialogsTest, AMessageReportsItsClosingAndMayHaveNoCallback)
{
    // A default answer is enough here, since a message has nothing to decide.
    answerWith ({});
    int closed = 0;

    Dialogs::showMessage ("MIDI Out", "Cannot open the port", [&] { ++closed; });
    Dialogs::showMessage ("MIDI In", "Cannot open the port");
    EXPECT_EQ (closed, 0);

    ASSERT_GE (pumpMessagesUntil ([&] { return closed > 0; }), 0);
    // Two messages are shown but only the first was given a callback, so the count stays at one
    // while both requests are recorded.
    EXPECT_EQ (closed, 1);
    ASSERT_EQ (asked.size(), 2u);
    EXPECT_EQ (asked[0].kind, Dialogs::Kind::message);
    EXPECT_EQ (asked[0].title, "MIDI Out");
    EXPECT_EQ (asked[0].text, "Cannot open the port");
    EXPECT_EQ (asked[1].title, "MIDI In");
}

TEST_F (DialogsTest, AQuestionAskedFromAnAnswerIsAnsweredInTurn)
{
    // The sequence a blocking box would give: the second question only once the first is answered.
    answerWith ({ true, {}, {} });
    juce::StringArray steps;

    Dialogs::askYesNo ("Save", "Save changes?", [&] (bool)
    {
        steps.add ("first answered");
        // Asked from inside the callback of the first question: the dialogs must be ready to take
        // a new request while they are still handing over an answer.
        Dialogs::askOkCancel ("Overwrite", "Overwrite Bass?", [&] (bool) { steps.add ("second answered"); });
    });
    steps.add ("asked");

    ASSERT_GE (pumpMessagesUntil ([&] { return steps.contains ("second answered"); }), 0) << steps.joinIntoString (", ");
    // "asked" comes first because the first callback waits for the message loop, although its line
    // stands below the call that names it.
    EXPECT_EQ (steps, juce::StringArray ({ "asked", "first answered", "second answered" }));
    ASSERT_EQ (asked.size(), 2u);
    EXPECT_EQ (asked[1].title, "Overwrite");
}

TEST_F (DialogsTest, ATextEntryTellsTheResponderItsLookAndAnUndoableQuestionDefaultsToNo)
{
    // One answer serves all three requests: the text entries take its text and its yes, the
    // question only its yes.
    answerWith ({ true, {}, "Leads" });
    juce::StringArray answers;

    Dialogs::askForText ("Rename Folder", "Please enter a new name :", "Bass", Dialogs::Look::librarian,
                         [&] (bool ok, const juce::String& text) { answers.add (ok ? text : "cancelled"); });
    // Without a look in the call, the request must carry the standard one, as asked[1] shows.
    Dialogs::askForText ("Rename", "Name:", "Pad", [&] (bool ok, const juce::String& text) { answers.add (ok ? text : "cancelled"); });
    Dialogs::askYesNoDefaultingToNo ("Delete", "Bass cannot be moved to the trash. Delete it permanently?",
                                     [&] (bool yes) { answers.add (yes ? "yes" : "no"); });

    ASSERT_GE (pumpMessagesUntil ([&] { return answers.size() == 3; }), 0) << answers.joinIntoString (", ");
    // The entries give "Leads" and not their initial "Bass" or "Pad", and the last question gives
    // yes: defaulting to No is only told to the responder and does not change its answer.
    EXPECT_EQ (answers, juce::StringArray ({ "Leads", "Leads", "yes" }));
    ASSERT_EQ (asked.size(), 3u);
    EXPECT_EQ (asked[0].look, Dialogs::Look::librarian);
    EXPECT_EQ (asked[0].initialText, "Bass");
    EXPECT_EQ (asked[1].look, Dialogs::Look::standard);
    EXPECT_EQ (asked[2].kind, Dialogs::Kind::yesNo);
    EXPECT_TRUE (asked[2].noByDefault);
}

TEST (DialogsWindows, TheLibrarianLookGivesSquareSmallGreyButtonsWithBlackText)
{
    // The alert window itself goes on the desktop when built, so the look is tried on a stand-in.
    juce::Component window;
    juce::TextButton cancel ("Cancel"), ok ("OK");
    window.addAndMakeVisible (cancel);
    window.addAndMakeVisible (ok);

    Dialogs::giveLibrarianLook (window);

    // Holds the button by reference, because a component cannot be copied into a table.
    struct Expected { juce::TextButton& button; juce::Colour fill; };
    for (const auto& e : { Expected { cancel, juce::Colours::lightgrey }, Expected { ok, juce::Colours::grey } })
    {
        const auto& text = e.button.getButtonText();
        EXPECT_EQ (e.button.getWidth(), 70) << text;
        EXPECT_EQ (e.button.getHeight(), 20) << text;
        // A button joined to a neighbour on an edge is drawn with flat corners there, so joining
        // all four edges gives the square shape without a drawing routine of its own.
        EXPECT_TRUE (e.button.isConnectedOnLeft() && e.button.isConnectedOnRight()
                     && e.button.isConnectedOnTop() && e.button.isConnectedOnBottom()) << text;
        EXPECT_EQ (e.button.findColour (juce::TextButton::buttonColourId), e.fill) << text;
        EXPECT_EQ (e.button.findColour (juce::TextButton::textColourOffId), juce::Colours::black) << text;
        // The text has one colour for the button's off state and another for its on state; both
        // must be set or the text could change when the button is toggled.
        EXPECT_EQ (e.button.findColour (juce::TextButton::textColourOnId), juce::Colours::black) << text;
    }
}

TEST (DialogsWindows, ATextEntryOpensWithItsFieldFocusedAndItsTextSelected)
{
    for (auto look : { Dialogs::Look::standard, Dialogs::Look::librarian })
    {
        juce::StringArray answers;
        // No responder is set in this test, so a real alert window opens.
        Dialogs::askForText ("Rename Folder", "Please enter a new name :", "Bass", look,
                             [&] (bool ok, const juce::String& text) { answers.add (ok ? text : "cancelled"); });

        // Looked up before any message is pumped: the focus has to be in place by the time the
        // call returns.
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        auto* field = dynamic_cast<juce::TextEditor*> (focused);
        EXPECT_NE (field, nullptr) << "the keys go to " << (focused != nullptr ? focused->getName() : "nothing");
        EXPECT_EQ (field != nullptr ? field->getName() : "", "text");
        // The range covers the four characters of "Bass", so the first key typed replaces the old
        // name as a whole.
        EXPECT_EQ (field != nullptr ? field->getHighlightedRegion() : juce::Range<int>(), juce::Range<int> (0, 4));

        // Typed at once, before any message is handled: a user who types straight away keeps
        // every key.
        KeyboardInput::press (KeyboardInput::selectAll);
        KeyboardInput::type ("Leads");
        KeyboardInput::press (KeyboardInput::returnKey);
        EXPECT_GE (pumpMessagesUntil ([&] { return ! answers.isEmpty(); }), 0);
        EXPECT_EQ (answers.joinIntoString ("|"), "Leads");

        // A negative result means the wait ran out. The window is then closed by force, so that
        // the next look does not open beneath one left over from this one.
        if (pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }) < 0)
        {
            ADD_FAILURE() << "the window is still open";
            juce::Component::getCurrentlyModalComponent()->exitModalState (0);
            pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
        }
    }
}

TEST_F (DialogsTest, ASaveChooserAddsTheFiltersExtensionToANameTypedWithoutOne)
{
    using Choose = void (*) (const juce::String&, const juce::File&, const juce::String&,
                             std::function<void (const juce::File&)>);
    struct Case { const char* what; Choose choose; const char* pattern; juce::File typed, expected; };
    const juce::File folder ("/banks");
    // The extension goes only onto a bare name, only when saving and only when the filter has one.
    // "My Bank.bnk" keeps its own extension under "*.syx", and a cancelled chooser must not turn
    // its empty file into a name.
    const Case cases[] = {
        { "a bare name",              saveChooser, "*.syx", folder.getChildFile ("My Bank"),     folder.getChildFile ("My Bank.syx") },
        { "a name with an extension", saveChooser, "*.syx", folder.getChildFile ("My Bank.bnk"), folder.getChildFile ("My Bank.bnk") },
        { "the caller's question",    saveChooser,              "*.seq", folder.getChildFile ("Groove"),      folder.getChildFile ("Groove.seq") },
        { "no filter",                saveChooser, "",      folder.getChildFile ("My Bank"),     folder.getChildFile ("My Bank") },
        { "cancelled",                saveChooser, "*.syx", juce::File(),                        juce::File() },
        { "opening",                  openChooser, "*.syx", folder.getChildFile ("My Bank"),     folder.getChildFile ("My Bank") },
    };

    for (const auto& c : cases)
    {
        answerWith ({ true, c.typed, {} });
        std::vector<juce::File> chosen;

        c.choose ("Save Bank as ", folder, c.pattern, [&] (const juce::File& file) { chosen.push_back (file); });

        ASSERT_GE (pumpMessagesUntil ([&] { return ! chosen.empty(); }), 0) << c.what;
        EXPECT_EQ (chosen, std::vector<juce::File> { c.expected }) << c.what;
    }
}

/** A desktop chooser (the responder stands in for one) asked about the name as typed; a file
    that only the added extension, or the caller's settling, makes an existing one is asked
    about, and No goes back into the chooser at that name. */
TEST_F (DialogsTest, ADesktopChoiceThatOnlyTheAddedExtensionMakesAnExistingFileIsAskedAbout)
{
    TemporaryFolder folder;
    const auto taken = folder.getFolder().getChildFile ("Taken.syx");
    taken.replaceWithText ("kept");
    struct Case { const char* what; bool replace; juce::File chosen; };
    const Case cases[] = {
        { "Yes replaces",       true,  taken },
        { "No goes back",       false, juce::File() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        asked.clear();
        // Plays both parts of the exchange. The first request is the chooser, answered with
        // "Taken"; the completed name, Taken.syx, exists, so a question follows and gets the
        // case's answer. After a No the chooser is asked for again and is cancelled, which ends
        // the exchange with an empty file.
        Dialogs::setResponder ([this, &c, &folder] (const Dialogs::Request& request)
        {
            asked.push_back (request);
            // Worked out after the request is stored, so a size of one marks the first request.
            const bool first = asked.size() == 1;
            // The second time the chooser is shown it is cancelled.
            return request.kind == Dialogs::Kind::fileToSave ? Dialogs::Answer { first, first ? folder.getFolder().getChildFile ("Taken") : juce::File(), {} }
                                                             : Dialogs::Answer { c.replace, {}, {} };
        });
        std::vector<juce::File> chosen;

        Dialogs::chooseFileToSave ("Save Bank as ", folder.getFolder().getChildFile ("Bank"), "*.syx",
                                   [&] (const juce::File& file) { chosen.push_back (file); });

        ASSERT_GE (pumpMessagesUntil ([&] { return ! chosen.empty(); }), 0);
        EXPECT_EQ (chosen, std::vector<juce::File> { c.chosen });
        // Yes ends after the chooser and the question, two requests; No adds the chooser shown
        // again, which makes three.
        ASSERT_EQ (asked.size(), c.replace ? 2u : 3u);
        EXPECT_EQ (asked[1].kind, Dialogs::Kind::yesNo);
        EXPECT_EQ (asked[1].text, "Taken.syx already exists.\nDo you want to replace it?");

        if (! c.replace)
        {
            EXPECT_EQ (asked[2].kind, Dialogs::Kind::fileToSave);
            // The request's "folder" holds a whole file here, so the chooser can open at the name
            // as well as in its folder.
            EXPECT_EQ (asked[2].folder, taken) << "the chooser opens again at the name";
        }
    }

    // Holds after the Yes case too: agreeing to a replacement only hands over the file, and
    // writing it is left to the caller.
    EXPECT_EQ (taken.loadFileAsString(), "kept");
}

namespace
{
    /** The program's own chooser, opened for real; it is what Linux shows where no desktop
        chooser is installed. Keys go in as a keyboard delivers them, to the focused component. */
    struct OpenChooser
    {
        using Choose = void (*) (const juce::String&, const juce::File&, const juce::String&,
                                 std::function<void (const juce::File&)>);

        // Waits up to two seconds for the panel to become the modal content, then pumps a little
        // longer so that pending messages are handled before keys are sent. The callback keeps a
        // pointer to this object, so the object must stay where it is until the chooser has
        // closed.
        OpenChooser (Choose choose, const juce::File& proposed, const juce::String& pattern = "*.syx")
        {
            choose ("Save preset as ", proposed, pattern, [this] (const juce::File& file) { chosen.push_back (file); });
            pumpMessagesUntil ([] { return panel() != nullptr; }, 2000);
            pumpMessagesFor (50);
        }

        // The order matters: the responder goes first because it captures this object, then the
        // windows are closed, and the final pumping lets their closing messages run while "chosen"
        // still exists to receive them.
        ~OpenChooser()
        {
            Dialogs::setResponder ({});

            // A loop, because a question or a name box may still be open on top of the chooser.
            while (auto* window = juce::Component::getCurrentlyModalComponent())
                window->exitModalState (0);
            pumpMessagesFor (50);
        }

        // Looks only at the topmost modal window, so it returns null when no chooser is open and
        // also while another dialog covers it.
        static FileChooserPanel* panel()
        {
            auto* window = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
            return window != nullptr ? dynamic_cast<FileChooserPanel*> (window->getContentComponent()) : nullptr;
        }

        /** The chooser lists each folder on a thread of its own: what the keys do in the list,
            and what it shows, wait for the listing. */
        static void listingLanded()
        {
            // A chooser that has closed ends the wait too; otherwise a key that closes it would
            // cost the full twenty seconds.
            pumpMessagesUntil ([] { return panel() == nullptr || ! panel()->isListing(); }, 20000);
        }

        // Waits for the listing before it reads, so a test can call it right after a key that
        // changes the folder. Without a chooser the list is empty.
        static juce::StringArray rowNames()
        {
            listingLanded();
            juce::StringArray names;

            if (auto* p = panel())
                for (const auto& row : p->getRows().getRows())
                    names.add (row.name);

            return names;
        }

        static juce::TextEditor* focusedField()
        {
            return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
        }

        // Used in failure messages: the component's class is added to its name, since many
        // components have no name.
        static juce::String nameOfFocused()
        {
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            return focused == nullptr ? "nothing" : focused->getName() + " (" + typeid (*focused).name() + ")";
        }

        // For keys that act on the list: an arrow pressed before the listing has landed would move
        // through the wrong rows. KeyboardInput::press sends its key at once, without this wait.
        static void press (int keyCode)
        {
            listingLanded();
            KeyboardInput::press (juce::KeyPress (keyCode));
        }

        // A cancelled chooser counts as a choice as well, because it delivers an empty file.
        bool waitForChoice()   { return pumpMessagesUntil ([this] { return ! chosen.empty(); }, 2000) >= 0; }

        /** Answers the questions and messages the chooser itself asks, keeping them. */
        void answerQuestionsWith (bool yes)
        {
            Dialogs::setResponder ([this, yes] (const Dialogs::Request& request)
            {
                asked.push_back (request);
                return Dialogs::Answer { yes, {}, {} };
            });
        }

        std::vector<juce::File> chosen;
        std::vector<Dialogs::Request> asked;
    };

    // With a desktop chooser present the panel never opens, so the tests that need it skip
    // themselves.
    bool desktopChooserInstalled()   { return juce::FileChooser::isPlatformDialogAvailable(); }
}

TEST (DialogsWindows, ASaveChooserOpensWithItsNameFieldFocusedAndTheProposedNameSelected)
{
    if (desktopChooserInstalled())
        GTEST_SKIP() << "a desktop chooser is installed, so the program's own one is not shown";

    TemporaryFolder folder;
    const auto proposed = folder.getFolder().getChildFile ("Loaded.syx");
    proposed.replaceWithText ("loaded");
    folder.getFolder().getChildFile ("Other.syx").replaceWithText ("other");

    struct Case { const char* what; OpenChooser::Choose choose; const char* chosen; };
    // The two cases differ in who settles the final name, yet focus, selection and listing must be
    // the same in both.
    for (const auto& c : { Case { "save, asking before it replaces", saveChooser, "Fresh Lead.syx" },
                           Case { "save, settled by the caller", settledSaveChooser, "Fresh Lead v2.syx" } })
    {
        SCOPED_TRACE (c.what);
        OpenChooser chooser (c.choose, proposed);
        ASSERT_NE (OpenChooser::panel(), nullptr);
        EXPECT_EQ (OpenChooser::panel()->getTopLevelComponent()->getName(), "Save preset as ");

        // A window manager gives the new window the focus only once it has shown it.
        juce::Component::unfocusAllComponents();
        // Takes the focus away and gives it back through the window's peer, as a window manager
        // does, to see that the name field gets it again.
        if (auto* peer = juce::Component::getCurrentlyModalComponent()->getPeer())
            peer->handleFocusGain();

        auto* field = OpenChooser::focusedField();
        ASSERT_NE (field, nullptr) << "the keys go to " << OpenChooser::nameOfFocused();
        EXPECT_EQ (field->getText(), "Loaded.syx");
        // "Loaded" is six characters long, so the range stops just before the dot.
        EXPECT_EQ (field->getHighlightedRegion(), juce::Range<int> (0, 6)) << "typing replaces the proposed name, not its extension";
        EXPECT_EQ (OpenChooser::rowNames(), juce::StringArray ({ "..", "Loaded.syx", "Other.syx" }));

        // Only "Loaded" is selected, so the typed text goes in front of the old extension and the
        // field reads "Fresh Lead.syx.syx". The doubled extension has to be reduced to one before
        // the file is handed over.
        KeyboardInput::type ("Fresh Lead.syx");
        KeyboardInput::press (KeyboardInput::returnKey);
        chooser.waitForChoice();
        EXPECT_EQ (chooser.chosen, std::vector<juce::File> { folder.getFolder().getChildFile (c.chosen) }) << "the extension typed too is kept once";
    }

    // Proposing an existing file and then choosing another must leave the proposed one as it was.
    EXPECT_EQ (proposed.loadFileAsString(), "loaded");
}

TEST (DialogsWindows, TheChoosersNewFolderBoxTakesTheTypedName)
{
    if (desktopChooserInstalled())
        GTEST_SKIP() << "a desktop chooser is installed, so the program's own one is not shown";

    TemporaryFolder folder;
    OpenChooser chooser (saveChooser, folder.getFolder().getChildFile ("Sequence"));
    // Kept so that the test can tell when the name box has come up over the chooser and when it
    // has gone again.
    auto* box = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (box, nullptr);

    juce::TextButton* newFolder = nullptr;
    // Searches the window at every depth, since the button need not be a direct child. The
    // function refers to itself by reference, which works because it is called only while "find"
    // is in scope.
    std::function<void (juce::Component&)> find = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == "New Folder")
                newFolder = button;
            find (*child);
        }
    };
    find (*box);
    ASSERT_NE (newFolder, nullptr);

    newFolder->triggerClick();
    // The click is handled through the message loop, and a new modal component shows that the name
    // box is up. Keys typed earlier would go into the chooser's own name field.
    pumpMessagesUntil ([box] { return juce::Component::getCurrentlyModalComponent() != box; }, 2000);
    pumpMessagesFor (50);

    ASSERT_NE (OpenChooser::focusedField(), nullptr) << "the keys go to " << OpenChooser::nameOfFocused();
    KeyboardInput::type ("Drums");
    KeyboardInput::press (KeyboardInput::returnKey);

    EXPECT_GE (pumpMessagesUntil ([&] { return folder.getFolder().getChildFile ("Drums").isDirectory(); }, 2000), 0);
    // The one entry is "Drums": the proposed "Sequence" was never written.
    EXPECT_EQ (folder.getFolder().findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1);
    // The listing can be read only when the chooser is the topmost modal window again.
    pumpMessagesUntil ([box] { return juce::Component::getCurrentlyModalComponent() == box; }, 2000);
    EXPECT_EQ (OpenChooser::rowNames(), juce::StringArray ({ "..", "Drums" })) << "the new folder is listed";
    EXPECT_NE (OpenChooser::focusedField(), nullptr) << "the keys go back to the name, not to " << OpenChooser::nameOfFocused();
}

TEST (DialogsWindows, TheChooserBrowsesIntoAFolderHoldingANameThatIsNotUtf8AndTellsItOnce)
{
    if (desktopChooserInstalled())
        GTEST_SKIP() << "a desktop chooser is installed, so the program's own one is not shown";

    // An overlong NUL ends the framework's count of a name's characters but not its copy of the bytes.
    TemporaryFolder folder;
    const auto odd = folder.getFolder().getChildFile ("Odd");
    odd.createDirectory();
    odd.getChildFile ("Kept.syx").replaceWithText ("kept");
    // The file is created through the system call with its raw bytes, so that a name which is not
    // valid text exists on the disk.
    const auto oddName = odd.getFullPathName().toStdString() + "/" + std::string ("\xc0\x80", 2) + std::string (200, 'x') + ".syx";
    ::close (::creat (oddName.c_str(), 0600));

    OpenChooser chooser (openChooser, folder.getFolder());
    ASSERT_NE (OpenChooser::panel(), nullptr);
    // Set after the chooser has opened and before the odd folder is entered, so that the warning
    // is caught here instead of opening a window over the list.
    chooser.answerQuestionsWith (true);
    ASSERT_NE (OpenChooser::focusedField(), nullptr) << "the keys go to " << OpenChooser::nameOfFocused();

    // Down into the list, past "..", onto "Odd", and in.
    OpenChooser::press (juce::KeyPress::downKey);
    OpenChooser::press (juce::KeyPress::downKey);
    KeyboardInput::press (KeyboardInput::returnKey);
    EXPECT_EQ (OpenChooser::rowNames(), juce::StringArray ({ "..", "Kept.syx" })) << "the odd name is left out";
    ASSERT_GE (pumpMessagesUntil ([&] { return ! chooser.asked.empty(); }, 2000), 0) << "the odd name is told";
    EXPECT_EQ (chooser.asked[0].title, "Warning");
    EXPECT_TRUE (chooser.asked[0].text.contains (odd.getFullPathName())) << chooser.asked[0].text;

    // Backspace in the empty name goes up with the folder left highlighted; Return goes back in.
    ASSERT_NE (OpenChooser::focusedField(), nullptr) << "the keys go to " << OpenChooser::nameOfFocused();
    OpenChooser::press (juce::KeyPress::backspaceKey);
    EXPECT_EQ (OpenChooser::rowNames(), juce::StringArray ({ "..", "Odd" }));
    // One Down is enough this time, where the first visit took two: going up left "Odd"
    // highlighted, not "..".
    OpenChooser::press (juce::KeyPress::downKey);
    KeyboardInput::press (KeyboardInput::returnKey);
    EXPECT_EQ (OpenChooser::rowNames(), juce::StringArray ({ "..", "Kept.syx" }));
    // A second warning would come by message, so the count is checked only after there was time
    // for one to arrive.
    pumpMessagesFor (100);
    EXPECT_EQ (chooser.asked.size(), 1u) << "a folder is told once";

    // The bare name leads to Kept.syx although this chooser opens files. A responder's choice for
    // opening is handed over as it is, without an extension, so the completion seen here belongs
    // to the chooser itself.
    KeyboardInput::type ("Kept");
    KeyboardInput::press (KeyboardInput::returnKey);
    ASSERT_TRUE (chooser.waitForChoice());
    EXPECT_EQ (chooser.chosen, std::vector<juce::File> { odd.getChildFile ("Kept.syx") });
}

// Drives the chooser by keys alone. Every step gets a new chooser on the same folder, so a step
// cannot depend on where the one before it ended, and the files must still be as they were made
// when the next begins.
TEST (DialogsWindows, TheChooserGoesWhereTheKeysTakeIt)
{
    if (desktopChooserInstalled())
        GTEST_SKIP() << "a desktop chooser is installed, so the program's own one is not shown";

    TemporaryFolder folder;
    const auto banks = folder.getFolder().getChildFile ("Banks");
    // Creates "Banks" as well, as the parent. With Notes.txt filtered out, its rows are "..",
    // "Deeper" and "Taken.syx", the order the arrow keys below count on.
    banks.getChildFile ("Deeper").createDirectory();
    banks.getChildFile ("Taken.syx").replaceWithText ("taken");
    banks.getChildFile ("Notes.txt").replaceWithText ("not a bank");

    // "chosen" is the one file the chooser must hand over, empty when cancelled, and "questions"
    // is how many dialogs it may raise on the way.
    struct Step { const char* what; std::function<void()> keys; juce::File chosen; int questions; };
    const Step steps[] = {
        { "Escape cancels", [] { OpenChooser::press (juce::KeyPress::escapeKey); }, juce::File(), 0 },
        { "a bare name gets the filter's extension",
          [] { KeyboardInput::type ("My Bank"); KeyboardInput::press (KeyboardInput::returnKey); },
          folder.getFolder().getChildFile ("My Bank.syx"), 0 },
        { "a typed folder opens, and the name is then chosen in it",
          [] { KeyboardInput::type ("Banks"); KeyboardInput::press (KeyboardInput::returnKey);
               // Opening the folder leaves the name ready for new text: the result is Fresh.syx,
               // with nothing left of "Banks".
               KeyboardInput::type ("Fresh"); KeyboardInput::press (KeyboardInput::returnKey); },
          banks.getChildFile ("Fresh.syx"), 0 },
        { "arrows and Return open a folder and choose a file; Backspace in the list goes up",
          [] { OpenChooser::press (juce::KeyPress::downKey); OpenChooser::press (juce::KeyPress::downKey);
               KeyboardInput::press (KeyboardInput::returnKey);                          // into Banks
               // Two presses again, past ".." and onto "Deeper": a folder entered from above
               // starts without its first real entry highlighted.
               OpenChooser::press (juce::KeyPress::downKey); OpenChooser::press (juce::KeyPress::downKey);
               KeyboardInput::press (KeyboardInput::returnKey);                          // into Deeper
               OpenChooser::press (juce::KeyPress::downKey);                              // onto ".."
               OpenChooser::press (juce::KeyPress::backspaceKey);                         // up to Banks, on Deeper
               // Going up highlights the folder just left, so a single press moves from "Deeper"
               // to the row after it.
               OpenChooser::press (juce::KeyPress::downKey);                              // onto Taken.syx
               KeyboardInput::press (KeyboardInput::returnKey); },
          banks.getChildFile ("Taken.syx"), 1 },
        { "the parent entry goes up",
          [] { KeyboardInput::type ("Banks"); KeyboardInput::press (KeyboardInput::returnKey);
               // One Down reaches "..", and Return there goes up, so the name typed next lands in
               // the outer folder and not in Banks.
               OpenChooser::press (juce::KeyPress::downKey); KeyboardInput::press (KeyboardInput::returnKey);
               KeyboardInput::type ("Up"); KeyboardInput::press (KeyboardInput::returnKey); },
          folder.getFolder().getChildFile ("Up.syx"), 0 },
        { "a letter typed in the list goes to the end of the name",
          [] { OpenChooser::press (juce::KeyPress::downKey); KeyboardInput::type (" Lead"); KeyboardInput::press (KeyboardInput::returnKey); },
          folder.getFolder().getChildFile ("Quillatern 52 Bank Lead.syx"), 0 },
        { "a name that begins with ~ is a name in the folder shown",
          [] { KeyboardInput::type ("~Lead"); KeyboardInput::press (KeyboardInput::returnKey); },
          juce::File (folder.getFolder().getFullPathName() + "/~Lead.syx"), 0 },
        { "~/ begins a path in the home folder",
          [] { KeyboardInput::type ("~/Home Bank"); KeyboardInput::press (KeyboardInput::returnKey); },
          juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Home Bank.syx"), 0 },
        { "~ alone opens the home folder",
          [] { KeyboardInput::type ("~"); KeyboardInput::press (KeyboardInput::returnKey);
               // The first Return opened the home folder, so this name is joined to it. The path
               // is only compared; no file is made there.
               KeyboardInput::type ("At Home"); KeyboardInput::press (KeyboardInput::returnKey); },
          juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("At Home.syx"), 0 },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        // The proposed name has no extension and does not exist, so it raises no question of its
        // own. The step that types in the list relies on it still being in the field.
        OpenChooser chooser (saveChooser, folder.getFolder().getChildFile ("Quillatern 52 Bank"));
        ASSERT_NE (OpenChooser::panel(), nullptr);
        chooser.answerQuestionsWith (true);
        ASSERT_NE (OpenChooser::focusedField(), nullptr) << "the keys go to " << OpenChooser::nameOfFocused();

        step.keys();

        // Escape passes this wait too, since cancelling delivers an empty file; on a failure the
        // rows tell where the keys ended up.
        ASSERT_TRUE (chooser.waitForChoice()) << "the chooser shows " << OpenChooser::rowNames().joinIntoString (", ");
        EXPECT_EQ (chooser.chosen, std::vector<juce::File> { step.chosen });
        EXPECT_EQ ((int) chooser.asked.size(), step.questions);

        if (step.questions > 0)
        {
            ASSERT_FALSE (chooser.asked.empty()) << "the chooser asked nothing";
            EXPECT_EQ (chooser.asked[0].text, "Taken.syx already exists.\nDo you want to replace it?");
        }
    }

    // One step answered Yes to replacing this file, and it must still hold its old text.
    EXPECT_EQ (banks.getChildFile ("Taken.syx").loadFileAsString(), "taken") << "the chooser itself writes nothing";
}

/** A desktop chooser left open when its owner goes is ended with it, and its answer never
    arrives. It runs in the process below, where a stand-in for the desktop's chooser program
    is on the PATH and tells where it started. */
TEST (DialogsDesktop, AChooserLeftOpenIsEndedWithItsOwner)
{
    // The variable is set only by the test below when it starts this one as a child. In an
    // ordinary run the path is empty, which is not absolute, and the test is skipped.
    const juce::File started (juce::SystemStats::getEnvironmentVariable ("QLN52_TEST_CHOOSER_STARTED", {}));

    if (! DesktopChooserPrograms::anyInstalled() || ! juce::File::isAbsolutePath (started.getFullPathName()))
        GTEST_SKIP() << "runs only beside a stand-in desktop chooser";

    int answers = 0;
    {
        // Lives only in this inner block, so leaving the block destroys the owner while the
        // chooser is still open. That is the moment under test.
        DialogScope owner;
        Dialogs::chooseFileToSave ("Save preset as ", started.getSiblingFile ("Lead.syx"), "*.syx",
                                   [&answers] (const juce::File&) { ++answers; }, &owner);
        ASSERT_GE (pumpMessagesUntil ([&started] { return started.loadFileAsString().trim().isNotEmpty(); }, 20000), 0)
            << "the chooser's program never started";
    }

    // Ended: gone, or a zombie nobody has reaped yet.
    const juce::File state ("/proc/" + started.loadFileAsString().trim() + "/stat");
    const auto ended = [&state]
    {
        // The program's name stands in brackets and may itself hold spaces or brackets, so the
        // state is read after the last one: "41 (sleep) Z 7" leaves "Z 7". An empty text means
        // that the process has gone.
        const auto stat = state.loadFileAsString();
        return stat.isEmpty() || stat.fromLastOccurrenceOf (")", false, false).trim().startsWith ("Z");
    };
    EXPECT_GE (pumpMessagesUntil (ended, 20000), 0) << "still running: " << state.loadFileAsString();
    // Gives a late answer time to arrive, so that the zero below means it was dropped and not
    // merely slow.
    pumpMessagesFor (300);
    EXPECT_EQ (answers, 0);
}

TEST (DialogsDesktop, AChooserLeftOpenIsEndedWithItsOwnerInAProcessWithADesktopChooser)
{
    const TemporaryFolder tools;
    const auto zenity = tools.getFolder().getChildFile ("zenity");
    const auto started = tools.getFolder().getChildFile ("started");
    // The shell writes its own process id and then becomes the sleep through exec, so the id stays
    // that of the running program. Sixty seconds outlast the twenty the other test waits, so the
    // program cannot seem ended by finishing on its own. The plain line ending keeps a carriage
    // return out of the interpreter's path.
    ASSERT_TRUE (zenity.replaceWithText ("#!/bin/sh\necho $$ > \"$QLN52_TEST_CHOOSER_STARTED\"\nexec sleep 60\n", false, false, "\n"));
    ASSERT_TRUE (zenity.setExecutePermission (true));
    juce::ChildProcess run;

    // A sharded run hands its shard to every process it starts: the child runs its one test whole.
    ASSERT_TRUE (run.start (juce::StringArray {
        "env", "-u", "GTEST_TOTAL_SHARDS", "-u", "GTEST_SHARD_INDEX", "-u", "GTEST_SHARD_STATUS_FILE",
        "PATH=" + tools.getFolder().getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", {}),
        "QLN52_TEST_CHOOSER_STARTED=" + started.getFullPathName(),
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
        "--gtest_filter=DialogsDesktop.AChooserLeftOpenIsEndedWithItsOwner" }));

    // Reads until the child closes its output and only then waits for its exit; a child blocked on
    // a full pipe would otherwise never finish.
    const auto output = run.readAllProcessOutput();
    ASSERT_TRUE (run.waitForProcessToFinish (120000));
    EXPECT_EQ (run.getExitCode(), 0u) << output;
    // The exit code alone is not enough, since a skipped test also ends with zero. The count of
    // one passed test shows that it really ran.
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
}
