#include <gtest/gtest.h>
#include "Dialogs.h"
#include "KeyboardInput.h"
#include "MessagePump.h"
#include "TemporaryFolder.h"

namespace
{
    /** Answers every dialog with a chosen answer and keeps what was asked. */
    class DialogsTest : public ::testing::Test
    {
    protected:
        void answerWith (Dialogs::Answer answer)
        {
            Dialogs::setResponder ([this, answer] (const Dialogs::Request& request)
            {
                asked.push_back (request);
                return answer;
            });
        }

        void TearDown() override  { Dialogs::setResponder ({}); }

        std::vector<Dialogs::Request> asked;
    };

    const juce::File presetFolder ("/presets"), chosenFile ("/presets/Bass.syx");
}

TEST_F (DialogsTest, QuestionsAnswerThroughTheirCallbackAfterTheCallReturns)
{
    using Ask = void (*) (const juce::String&, const juce::String&, std::function<void (bool)>);
    struct Case { const char* what; Ask ask; Dialogs::Kind kind; bool answer; };
    const Case cases[] = {
        { "OK",     Dialogs::askOkCancel, Dialogs::Kind::okCancel, true },
        { "Cancel", Dialogs::askOkCancel, Dialogs::Kind::okCancel, false },
        { "Yes",    Dialogs::askYesNo,    Dialogs::Kind::yesNo,    true },
        { "No",     Dialogs::askYesNo,    Dialogs::Kind::yesNo,    false },
    };

    for (const auto& c : cases)
    {
        asked.clear();
        answerWith ({ c.answer, {}, {} });
        std::vector<bool> answers;

        c.ask ("Delete preset", "Delete Bass?", [&] (bool answer) { answers.push_back (answer); });
        EXPECT_TRUE (answers.empty()) << c.what << ": answered inside the call";

        ASSERT_GE (pumpMessagesUntil ([&] { return ! answers.empty(); }), 0) << c.what;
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
        { "save",           Dialogs::chooseFileToSave, Dialogs::Kind::fileToSave, chosenFile },
        { "save cancelled", Dialogs::chooseFileToSave, Dialogs::Kind::fileToSave, {} },
        { "open",           Dialogs::chooseFileToOpen, Dialogs::Kind::fileToOpen, chosenFile },
        { "open cancelled", Dialogs::chooseFileToOpen, Dialogs::Kind::fileToOpen, {} },
    };

    for (const auto& c : cases)
    {
        asked.clear();
        answerWith ({ true, c.answer, {} });
        std::vector<juce::File> chosen;

        c.choose ("Export preset", presetFolder, "*.syx", [&] (const juce::File& file) { chosen.push_back (file); });
        EXPECT_TRUE (chosen.empty()) << c.what << ": answered inside the call";

        ASSERT_GE (pumpMessagesUntil ([&] { return ! chosen.empty(); }), 0) << c.what;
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
    answerWith ({});
    int closed = 0;

    Dialogs::showMessage ("MIDI Out", "Cannot open the port", [&] { ++closed; });
    Dialogs::showMessage ("MIDI In", "Cannot open the port");
    EXPECT_EQ (closed, 0);

    ASSERT_GE (pumpMessagesUntil ([&] { return closed > 0; }), 0);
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
        Dialogs::askOkCancel ("Overwrite", "Overwrite Bass?", [&] (bool) { steps.add ("second answered"); });
    });
    steps.add ("asked");

    ASSERT_GE (pumpMessagesUntil ([&] { return steps.contains ("second answered"); }), 0) << steps.joinIntoString (", ");
    EXPECT_EQ (steps, juce::StringArray ({ "asked", "first answered", "second answered" }));
    ASSERT_EQ (asked.size(), 2u);
    EXPECT_EQ (asked[1].title, "Overwrite");
}

TEST_F (DialogsTest, ATextEntryTellsTheResponderItsLookAndAnUndoableQuestionDefaultsToNo)
{
    answerWith ({ true, {}, "Leads" });
    juce::StringArray answers;

    Dialogs::askForText ("Rename Folder", "Please enter a new name :", "Bass", Dialogs::Look::librarian,
                         [&] (bool ok, const juce::String& text) { answers.add (ok ? text : "cancelled"); });
    Dialogs::askForText ("Rename", "Name:", "Pad", [&] (bool ok, const juce::String& text) { answers.add (ok ? text : "cancelled"); });
    Dialogs::askYesNoDefaultingToNo ("Delete", "Bass cannot be moved to the trash. Delete it permanently?",
                                     [&] (bool yes) { answers.add (yes ? "yes" : "no"); });

    ASSERT_GE (pumpMessagesUntil ([&] { return answers.size() == 3; }), 0) << answers.joinIntoString (", ");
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

    struct Expected { juce::TextButton& button; juce::Colour fill; };
    for (const auto& e : { Expected { cancel, juce::Colours::lightgrey }, Expected { ok, juce::Colours::grey } })
    {
        const auto& text = e.button.getButtonText();
        EXPECT_EQ (e.button.getWidth(), 70) << text;
        EXPECT_EQ (e.button.getHeight(), 20) << text;
        EXPECT_TRUE (e.button.isConnectedOnLeft() && e.button.isConnectedOnRight()
                     && e.button.isConnectedOnTop() && e.button.isConnectedOnBottom()) << text;
        EXPECT_EQ (e.button.findColour (juce::TextButton::buttonColourId), e.fill) << text;
        EXPECT_EQ (e.button.findColour (juce::TextButton::textColourOffId), juce::Colours::black) << text;
        EXPECT_EQ (e.button.findColour (juce::TextButton::textColourOnId), juce::Colours::black) << text;
    }
}

TEST (DialogsWindows, ATextEntryOpensWithItsFieldFocusedAndItsTextSelected)
{
    for (auto look : { Dialogs::Look::standard, Dialogs::Look::librarian })
    {
        juce::StringArray answers;
        Dialogs::askForText ("Rename Folder", "Please enter a new name :", "Bass", look,
                             [&] (bool ok, const juce::String& text) { answers.add (ok ? text : "cancelled"); });

        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        auto* field = dynamic_cast<juce::TextEditor*> (focused);
        EXPECT_NE (field, nullptr) << "the keys go to " << (focused != nullptr ? focused->getName() : "nothing");
        EXPECT_EQ (field != nullptr ? field->getName() : "", "text");
        EXPECT_EQ (field != nullptr ? field->getHighlightedRegion() : juce::Range<int>(), juce::Range<int> (0, 4));

        // Typed at once, before any message is handled: a user who types straight away keeps
        // every key.
        KeyboardInput::press (KeyboardInput::selectAll);
        KeyboardInput::type ("Leads");
        KeyboardInput::press (KeyboardInput::returnKey);
        EXPECT_GE (pumpMessagesUntil ([&] { return ! answers.isEmpty(); }), 0);
        EXPECT_EQ (answers.joinIntoString ("|"), "Leads");

        if (pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }) < 0)
        {
            ADD_FAILURE() << "the window is still open";
            juce::Component::getCurrentlyModalComponent()->exitModalState (0);
            pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
        }
    }
}

namespace
{
    /** The framework's own chooser, opened for real; it is what Linux shows where no desktop
        chooser is installed. */
    struct OpenChooser
    {
        using Choose = void (*) (const juce::String&, const juce::File&, const juce::String&,
                                 std::function<void (const juce::File&)>);

        OpenChooser (Choose choose, const juce::File& proposed)
        {
            choose ("Save preset as ", proposed, "*.syx", [this] (const juce::File& file) { chosen.push_back (file); });
            pumpMessagesUntil ([] { return dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent()) != nullptr; }, 2000);
            pumpMessagesFor (50);
        }

        ~OpenChooser()
        {
            while (auto* window = juce::Component::getCurrentlyModalComponent())
                window->exitModalState (0);
            pumpMessagesFor (50);
        }

        static juce::TextEditor* focusedField()
        {
            return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
        }

        static juce::String nameOfFocused()
        {
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            return focused == nullptr ? "nothing" : focused->getName() + " (" + typeid (*focused).name() + ")";
        }

        std::vector<juce::File> chosen;
    };
}

TEST (DialogsWindows, ASaveChooserOpensWithItsNameFieldFocusedAndTheProposedNameSelected)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a desktop chooser is installed, so the framework's own one is not shown";

    TemporaryFolder folder;
    const auto proposed = folder.getFolder().getChildFile ("Loaded.syx");
    proposed.replaceWithText ("loaded");
    folder.getFolder().getChildFile ("Other.syx").replaceWithText ("other");

    struct Case { const char* what; OpenChooser::Choose choose; };
    for (const auto& c : { Case { "save, asking before it replaces", Dialogs::chooseFileToSave },
                           Case { "save, asked about by the caller", Dialogs::chooseNameToSave } })
    {
        SCOPED_TRACE (c.what);
        OpenChooser chooser (c.choose, proposed);

        // A window manager gives the new window the focus only once it has shown it.
        juce::Component::unfocusAllComponents();
        if (auto* peer = juce::Component::getCurrentlyModalComponent()->getPeer())
            peer->handleFocusGain();

        auto* field = OpenChooser::focusedField();
        ASSERT_NE (field, nullptr) << "the keys go to " << OpenChooser::nameOfFocused();
        EXPECT_EQ (field->getText(), "Loaded.syx");
        EXPECT_EQ (field->getHighlightedRegion(), juce::Range<int> (0, 10)) << "typing replaces the proposed name";

        KeyboardInput::type ("Fresh Lead.syx");
        KeyboardInput::press (KeyboardInput::returnKey);
        pumpMessagesUntil ([&] { return ! chooser.chosen.empty(); }, 2000);
        EXPECT_EQ (chooser.chosen, std::vector<juce::File> { folder.getFolder().getChildFile ("Fresh Lead.syx") });
    }

    EXPECT_EQ (proposed.loadFileAsString(), "loaded");
}

TEST (DialogsWindows, TheChoosersNewFolderBoxTakesTheTypedName)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a desktop chooser is installed, so the framework's own one is not shown";

    TemporaryFolder folder;
    OpenChooser chooser (Dialogs::chooseNameToSave, folder.getFolder().getChildFile ("Sequence"));
    auto* box = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (box, nullptr);

    juce::TextButton* newFolder = nullptr;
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
    pumpMessagesUntil ([box] { return juce::Component::getCurrentlyModalComponent() != box; }, 2000);
    pumpMessagesFor (50);

    ASSERT_NE (OpenChooser::focusedField(), nullptr) << "the keys go to " << OpenChooser::nameOfFocused();
    KeyboardInput::type ("Drums");
    KeyboardInput::press (KeyboardInput::returnKey);

    EXPECT_GE (pumpMessagesUntil ([&] { return folder.getFolder().getChildFile ("Drums").isDirectory(); }, 2000), 0);
    EXPECT_EQ (folder.getFolder().findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1);
}
