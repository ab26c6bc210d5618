/*
 * Exercises the form that mails presets: its layout and texts, the checks made on Send, the upload
 * with its progress and cancel, and editing in its text fields. The fixture records dialog
 * requests instead of showing them and builds one processor on demand; a test makes a panel on it,
 * sometimes pointed at a local server, and acts through clicks, keys or the mouse. Much of the
 * panel's work arrives through the message loop, so tests pump messages or wait on a condition
 * before they look. Tests that need real keyboard focus put the form in a desktop window first.
 */
#include <gtest/gtest.h>
#include <map>
#include <set>
#include "Dialogs.h"
#include "KeyboardInput.h"
#include "LocalShareServer.h"
#include "MessagePump.h"
#include "MessageThreadStallWatcher.h"
#include "PanelLibrarian.h"
#include "PanelShare.h"
#include "PointerInput.h"
#include "ProcessorFixture.h"
#include "ShareAddressCheck.h"

namespace
{
    // Members are destroyed in reverse order, so the processor goes before the temporary folder it
    // may have used. Panels and servers are locals of the tests and are gone before either.
    class PanelShareTest : public ProcessorTest
    {
    protected:
        PanelShareTest()
        {
            // A request gets its answer at once, with true as the first value, so no test waits
            // for a user. The copies in asked keep the order of the requests, which lets a test
            // check both their number and their wording.
            Dialogs::setResponder ([this] (const Dialogs::Request& request)
            {
                asked.push_back (request);
                return Dialogs::Answer { true, {}, {} };
            });
        }

        // The responder holds a pointer to this object and is set through a static call, so it
        // must be replaced before the object goes. The body of the destructor runs while asked
        // still exists, so a request cannot reach a destroyed vector.
        ~PanelShareTest() override  { Dialogs::setResponder ({}); }

        // The processor is built on the first call and the same one is returned afterwards, so
        // settings written through it before makePanel are the ones the panel reads.
        PluginAudioProcessor& processor()
        {
            if (built.processor == nullptr)
                built = build();

            return *built.processor;
        }

        // The size is the full page on which the coordinates in these tests are based. The panel
        // is made visible directly, without showFor, so it has no files to share until a test adds
        // some.
        std::unique_ptr<PanelShare> makePanel (ShareServiceConfig config = {})
        {
            auto panel = std::make_unique<PanelShare> (&processor(), std::move (config));
            panel->setBounds (0, 0, 1440, 750);
            panel->setVisible (true);
            return panel;
        }

        // The certificate is made in serverFolder, so the server passed in has to be constructed
        // on that same folder, as the tests here do.
        ShareServiceConfig configFor (const LocalShareServer& server) const
        {
            ShareServiceConfig config;
            config.baseAddress = server.getAddress();
            config.caFile = LocalShareServer::makeCertificate (serverFolder.getFolder());
            return config;
        }

        // Only the two addresses are set, as the subject and message already have default texts;
        // with valid addresses here, Send gets past the address check.
        static void fillAddresses (PanelShare& panel, const juce::String& sender, const juce::String& recipient)
        {
            panel.senderField.setText (sender);
            panel.recipientField.setText (recipient);
        }

        /** Delivers a press where the framework would: to the topmost child under the point. */
        static void pressAt (PanelShare& panel, juce::Point<int> point)
        {
            // getComponentAt gives the panel itself when no child lies under the point, which is
            // how a press on the backdrop is made. It gives null for a point outside the panel or
            // when the panel is hidden; the assertion then leaves this helper only, and the
            // calling test runs on.
            auto* target = panel.getComponentAt (point);
            ASSERT_NE (target, nullptr);
            auto mouse = juce::Desktop::getInstance().getMainMouseSource();
            const auto now = juce::Time::getCurrentTime();
            const auto local = target->getLocalPoint (&panel, point).toFloat();
            target->mouseDown (juce::MouseEvent (mouse, local, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, target, target, now, local, now, 1, false));
        }

        // Messages run in slices of 5 ms between looks at the condition. The last call after the
        // loop decides the result, so a condition that comes true in the final slice still counts;
        // it also means the condition is evaluated again after it has held, so it must not change
        // anything itself.
        static bool waitFor (const std::function<bool()>& condition, int deadlineMs = 20000)
        {
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) deadlineMs;

            while (! condition() && juce::Time::getMillisecondCounter() < end)
                pumpMessagesFor (5);

            return condition();
        }

        // The six question marks stand for exactly six characters, so the fixture's own server and
        // library folders, whose names go on longer after the same beginning, are not counted.
        // Tests compare this number before and after a send instead of expecting zero.
        static int sharingFolders()
        {
            return juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .findChildFiles (juce::File::findDirectories, false, "qln52-share-??????").size();
        }

        // The sharing copies go to the temporary folder; a private one keeps another test
        // process sharing at the same moment out of the count.
        TemporaryFolder temporaryFolder { "qln52-share-tmp-", "TMPDIR" };
        Built built;
        // Tests that loop over cases clear this first, so that a count of one means one dialog for
        // that case.
        std::vector<Dialogs::Request> asked;
        TemporaryFolder serverFolder { "qln52-share-server-" }, library { "qln52-share-library-" };
    };
}

TEST_F (PanelShareTest, PlacesTheFormAtItsFractionsOfThePage)
{
    auto panel = makePanel();
    // Halves round to even, as everywhere else in the interface.
    struct Case { juce::Component* child; juce::Rectangle<int> full, half; };
    // The half sizes are not the full ones halved: 139 / 2 is 69.5, which rounds to the even 70,
    // yet 69 is expected. The position has to be worked out from the page size each time, because
    // halving bounds that are already rounded would be a pixel off in places.
    const Case cases[] = {
        { &panel->senderLabel,    { 67, 128, 193, 45 },  { 33, 64, 96, 22 } },
        { &panel->recipientLabel, { 67, 172, 207, 45 },  { 33, 86, 104, 22 } },
        { &panel->subjectLabel,   { 67, 217, 207, 45 },  { 33, 109, 104, 22 } },
        { &panel->messageLabel,   { 67, 261, 207, 45 },  { 33, 130, 104, 22 } },
        { &panel->senderField,    { 283, 139, 409, 30 }, { 141, 69, 204, 15 } },
        { &panel->recipientField, { 283, 184, 409, 30 }, { 141, 92, 204, 15 } },
        { &panel->subjectField,   { 283, 229, 409, 30 }, { 141, 114, 204, 15 } },
        { &panel->messageField,   { 283, 274, 725, 236 }, { 141, 137, 363, 118 } },
        { &panel->sendButton,     { 283, 551, 135, 30 }, { 141, 276, 68, 15 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.child->getBounds(), c.full) << c.child->getName();

    // 720 by 375 is exactly half the page, and the same panel is resized rather than a new one
    // made, so the layout must follow a change of size.
    panel->setSize (720, 375);

    for (const auto& c : cases)
        EXPECT_EQ (c.child->getBounds(), c.half) << c.child->getName();
}

TEST_F (PanelShareTest, StartsWithTheDefaultTextsAndDimsThePage)
{
    auto panel = makePanel();

    EXPECT_EQ (panel->senderLabel.getText(), "Your email:");
    EXPECT_EQ (panel->recipientLabel.getText(), "Recipient's email:");
    EXPECT_EQ (panel->subjectLabel.getText(), "Subject:");
    EXPECT_EQ (panel->messageLabel.getText(), "Message:");
    EXPECT_EQ (panel->senderLabel.getFont().getHeight(), 15.0f);
    EXPECT_EQ (panel->senderLabel.findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ (panel->senderField.getText(), "");
    EXPECT_EQ (panel->recipientField.getText(), "");
    EXPECT_EQ (panel->subjectField.getText(), "Check out these new Quillatern 52 presets");
    EXPECT_EQ (panel->messageField.getText(), "Hi,\n\nI have just created some great new Quillatern 52 presets I'd like to share.\n\n"
                                              "You may find them attached to this email.\n\nEnjoy !\n");
    EXPECT_EQ (panel->sendButton.getButtonText(), "SEND");

    for (auto* oneLine : { &panel->senderField, &panel->recipientField, &panel->subjectField })
    {
        EXPECT_FALSE (oneLine->isMultiLine());
        EXPECT_EQ (oneLine->findColour (juce::TextEditor::textColourId), juce::Colours::black);
    }

    EXPECT_TRUE (panel->messageField.isMultiLine());
    EXPECT_FALSE (panel->progress.isVisible());

    // The image starts out transparent and only the panel's own paint is called, without its
    // children. The pixel is therefore the backdrop alone: black with an alpha of 0xc0, 192 of
    // 255, so about a quarter of the page behind shows through.
    juce::Image image (juce::Image::ARGB, 1440, 750, true);
    {
        juce::Graphics g (image);
        panel->paint (g);
    }
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colour (0xc0000000));
}

// The settings are written before the panel is built, because the fields take them during
// construction. An empty stored text counts as none: the empty shareSubject gives the default
// subject, while the stored body replaces the default message.
TEST_F (PanelShareTest, TakesTheStoredTextsExceptEmptyOnes)
{
    auto& settings = *processor().settingsFile;
    settings.setValue ("shareSenderEmail", "sam@mail.example");
    settings.setValue ("shareReceiverEmail", "kim@post.example");
    settings.setValue ("shareSubject", "");
    settings.setValue ("shareBody", "Listen to these");

    auto panel = makePanel();
    EXPECT_EQ (panel->senderField.getText(), "sam@mail.example");
    EXPECT_EQ (panel->recipientField.getText(), "kim@post.example");
    EXPECT_EQ (panel->subjectField.getText(), PanelShare::defaultSubject);
    EXPECT_EQ (panel->messageField.getText(), "Listen to these");
}

TEST_F (PanelShareTest, EscapeOrAPressOnTheBackdropHidesTheForm)
{
    auto panel = makePanel();

    // The centres of a field, a label and the button each hit a child, so none of these presses
    // counts as one on the backdrop, even on a label that does nothing with it.
    pressAt (*panel, panel->senderField.getBounds().getCentre());
    pressAt (*panel, panel->senderLabel.getBounds().getCentre());
    pressAt (*panel, panel->sendButton.getBounds().getCentre());
    EXPECT_TRUE (panel->isVisible());
    // False tells the framework that the key was not used, so it can be offered elsewhere; Escape
    // returns true because the form has consumed it.
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (panel->isVisible());

    // This point is clear of the form's children, which reach no further than 283 + 725 = 1008
    // across and 551 + 30 = 581 down.
    pressAt (*panel, { 1300, 700 });
    EXPECT_FALSE (panel->isVisible());

    panel->showFor ({});
    EXPECT_TRUE (panel->isVisible());
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (panel->isVisible());

    // Escape typed into a field, which keeps the key for itself and tells its listeners.
    panel->showFor ({});
    panel->messageField.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // Messages are run before the check, since the form may learn of the field's Escape only
    // through the message loop.
    pumpMessagesFor (20);
    EXPECT_FALSE (panel->isVisible());
}

TEST_F (PanelShareTest, SendChecksTheAddressesBeforeAnythingIsStoredOrCopied)
{
    auto panel = makePanel();
    panel->filesToShare.add (library.writeBytes ("Bass.syx", 756));
    const auto folders = sharingFolders();
    struct Case { const char* sender; const char* recipient; const char* problem; };
    // The first two rows pair an empty address with "bad", and the empty one is named whichever
    // field it is in. A check that rejected the sender "bad" before looking for an empty recipient
    // would fail the second row. In the last two rows both are filled in and one is malformed:
    // nothing after the final dot, or nothing before the @.
    const Case cases[] = {
        { "",           "bad",       ShareAddressCheck::senderProblem },
        { "bad",        "",          ShareAddressCheck::recipientProblem },
        { "a@b.",       "x@y.z",     ShareAddressCheck::senderProblem },
        { "a@b.c",      "@y.z",      ShareAddressCheck::recipientProblem },
    };

    for (const auto& c : cases)
    {
        asked.clear();
        fillAddresses (*panel, c.sender, c.recipient);
        panel->sendButton.triggerClick();
        // triggerClick only posts the click, so nothing has happened until the message loop runs.
        pumpMessagesFor (20);

        // An assertion rather than an expectation, because the lines below read the first element,
        // which an empty vector does not have.
        ASSERT_EQ (asked.size(), 1u) << c.sender << " / " << c.recipient;
        EXPECT_EQ (asked[0].kind, Dialogs::Kind::message);
        EXPECT_EQ (asked[0].title, "Please correct the following error/s:");
        EXPECT_EQ (asked[0].text, c.problem);
        EXPECT_TRUE (panel->isVisible());
        EXPECT_FALSE (panel->isSharing());
        // The processor and its settings last through the whole loop, so this also shows that no
        // earlier case stored anything.
        EXPECT_FALSE (processor().settingsFile->containsKey ("shareSenderEmail"));
        EXPECT_EQ (sharingFolders(), folders);
    }
}

// The texts are kept in the settings file: a message of 1.1 MB made the next start set that
// file aside, with every setting in it.
TEST_F (PanelShareTest, SendRefusesATextTooLongToBeKeptAndSaysWhich)
{
    auto panel = makePanel();
    panel->filesToShare.add (library.writeBytes ("Bass.syx", 756));
    fillAddresses (*panel, "sam@mail.example", "kim@post.example");
    // One character over the limit is the shortest text that Send has to refuse.
    const auto tooLong = juce::String::repeatedString ("x", PanelShare::maximumTextLength + 1);
    // The text editor counts a word over 65,535 characters modulo 65,536: this one it counts as 10.
    const auto wordTooLong = juce::String::repeatedString ("x", 65546);
    // The text is held by reference, so the strings have to be locals that outlive the table, as
    // these two do.
    struct Case { ShareTextField* field; const char* named; const juce::String& text; };
    const Case cases[] = { { &panel->subjectField, "The subject", tooLong }, { &panel->messageField, "The message", tooLong },
                           { &panel->messageField, "The message", wordTooLong } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text.length());
        asked.clear();
        const auto before = c.field->getText();
        // setText called from code does not cut at the limit, which is what lets an overlong text
        // reach Send here; typing and pasting do cut.
        c.field->setText (c.text);
        panel->sendButton.triggerClick();
        pumpMessagesFor (20);

        ASSERT_EQ (asked.size(), 1u) << c.named;
        EXPECT_EQ (asked[0].title, "Please correct the following error/s:");
        EXPECT_TRUE (asked[0].text.startsWith (juce::String (c.named) + " is too long to be kept")) << asked[0].text;
        // The message has to give the real length, 20001 for the first two cases and 65546 for the
        // third. A length taken from the editor's count of 10 for that word would let the text
        // through as short.
        EXPECT_TRUE (asked[0].text.endsWith ("it has " + juce::String (c.text.length()) + ".")) << asked[0].text;
        EXPECT_TRUE (panel->isVisible());
        EXPECT_FALSE (panel->isSharing());
        EXPECT_FALSE (processor().settingsFile->containsKey ("shareBody")) << c.named;
        EXPECT_EQ (c.field->getText(), c.text) << "the text stays for the user to shorten";
        // Putting the old text back leaves one overlong field per case; otherwise the subject
        // would still be too long when the message is the one expected to be named.
        c.field->setText (before);
    }
}

TEST_F (PanelShareTest, ASuccessfulSendStoresTheTextsHidesTheFormAndLeavesNoCopy)
{
    // Declared before the panel, so the server is still there when the panel is destroyed at the
    // end of the test.
    LocalShareServer server (serverFolder.getFolder(), LocalShareServer::Behaviour::accept);
    ASSERT_TRUE (server.isRunning());
    auto panel = makePanel (configFor (server));
    int number = 7;
    // Known numbers make the names of the uploaded files predictable: the first file gets 7 and
    // the second 8, which appear in the request path at the end.
    panel->nextNumber = [&number] { return number++; };
    fillAddresses (*panel, "sam@mail.example", "kim@post.example");
    panel->subjectField.setText ("");
    panel->messageField.setText ("Two pads");
    // The fields are filled in before showFor and their texts are still the ones sent, so opening
    // the form sets the files without resetting what was typed.
    panel->showFor ({ library.writeBytes ("Pad A.syx", 756), library.writeBytes ("Pad B.syx", 756) });
    const auto folders = sharingFolders();

    panel->sendButton.triggerClick();
    // The start has to be seen first. The click is only posted, so waiting straight away for
    // isSharing to be false would succeed before the upload had begun.
    ASSERT_TRUE (waitFor ([&] { return panel->isSharing(); }, 2000));
    EXPECT_TRUE (panel->progress.isVisible());
    ASSERT_TRUE (waitFor ([&] { return ! panel->isSharing(); }));

    EXPECT_FALSE (panel->isVisible());
    EXPECT_FALSE (panel->progress.isVisible());
    EXPECT_EQ (panel->progress.getProgress(), 1.0);
    EXPECT_TRUE (asked.empty());
    // The copies made for the upload have been removed by the time isSharing turns false.
    EXPECT_EQ (sharingFolders(), folders);

    auto& settings = *processor().settingsFile;
    EXPECT_EQ (settings.getValue ("shareSenderEmail"), "sam@mail.example");
    EXPECT_EQ (settings.getValue ("shareReceiverEmail"), "kim@post.example");
    // The empty subject is stored as it was typed. A panel built later treats an empty stored text
    // as none and shows the default subject again.
    EXPECT_EQ (settings.getValue ("shareSubject"), "");
    EXPECT_EQ (settings.getValue ("shareBody"), "Two pads");
    // Nothing is left pending, so the texts have been written to the file and are not just held in
    // memory.
    EXPECT_FALSE (settings.needsToBeSaved());

    const auto requests = server.getRequests();
    // Two files make three requests, with the one that asks for the mail last. In its path %5B%5D
    // is a pair of square brackets, %40 is @ and %20 a blank in the message, while the blank in a
    // file name becomes an underscore: "Pad A.syx" with number 7 is Pad_A_7.syx.
    ASSERT_EQ (requests.size(), 3u);
    EXPECT_EQ (requests[2].path, "/sendEmail.php?files%5B%5D=Pad_A_7.syx&files%5B%5D=Pad_B_8.syx&emailBody=Two%20pads"
                                 "&userEmail=sam%40mail.example&destEmail=kim%40post.example");
}

TEST_F (PanelShareTest, AFailedSendHidesTheFormAndSaysSo)
{
    LocalShareServer server (serverFolder.getFolder(), LocalShareServer::Behaviour::refuse);
    ASSERT_TRUE (server.isRunning());
    auto panel = makePanel (configFor (server));
    fillAddresses (*panel, "sam@mail.example", "kim@post.example");
    panel->showFor ({ library.writeBytes ("Bass.syx", 756) });

    panel->sendButton.triggerClick();
    // Both halves are needed: isSharing is also false before the posted click has run, so only the
    // dialog shows that the send has been and gone.
    ASSERT_TRUE (waitFor ([&] { return ! panel->isSharing() && ! asked.empty(); }));

    EXPECT_FALSE (panel->isVisible());
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0].title, "Error");
    EXPECT_EQ (asked[0].text, "Failed to share presets. Please check your Internet connection and try again.");
    // One request means that the send stops at the first refusal and does not try again by itself.
    EXPECT_EQ (server.getRequests().size(), 1u);
}

TEST_F (PanelShareTest, ABuildWithoutAServiceSaysSharingIsNotSetUpAndSendsNothing)
{
    struct Case { const char* address; bool setUp; };
    // What decides is the end of the host name, in capitals or not and with or without a path
    // after it. The top-level name .invalid is reserved and never resolves, so it can mark a build
    // without a service. An empty address counts as not set up too, while plain http with a port
    // is accepted.
    const Case cases[] = {
        { "https://presets.quillatern52.invalid", false },   // the address of a build that names none
        { "https://share.host.INVALID/presets",   false },
        { "",                                     false },
        { "https://share.example.com/presets",    true },
        { "http://127.0.0.1:8443",                true },
    };

    for (const auto& c : cases)
    {
        ShareServiceConfig config;
        config.baseAddress = c.address;
        EXPECT_EQ (config.isSetUp(), c.setUp) << c.address;
    }

    ShareServiceConfig unset;
    unset.baseAddress = "https://presets.quillatern52.invalid";
    auto panel = makePanel (unset);
    fillAddresses (*panel, "sam@mail.example", "kim@post.example");
    panel->showFor ({ library.writeBytes ("Bass.syx", 756) });
    const auto folders = sharingFolders();

    // The addresses are valid, so Send gets beyond the address check. The texts are stored before
    // the missing service is reported, but no copy is made, and the form hides as it does after a
    // failed upload.
    panel->sendButton.triggerClick();
    pumpMessagesFor (50);
    EXPECT_FALSE (panel->isSharing()) << "no upload is started";
    EXPECT_EQ (sharingFolders(), folders) << "and no copy made";
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0].title, "Error");
    EXPECT_EQ (asked[0].text, "Sharing presets is not set up in this build of the Editor.");
    EXPECT_FALSE (panel->isVisible());
    EXPECT_EQ (processor().settingsFile->getValue ("shareSenderEmail"), "sam@mail.example") << "what was typed is kept";
}

TEST_F (PanelShareTest, CancelKeepsTheFormOpenWithItsTexts)
{
    LocalShareServer server (serverFolder.getFolder(), LocalShareServer::Behaviour::hang);
    ASSERT_TRUE (server.isRunning());
    auto panel = makePanel (configFor (server));
    fillAddresses (*panel, "sam@mail.example", "kim@post.example");
    panel->showFor ({ library.writeBytes ("Bass.syx", 756) });
    const auto folders = sharingFolders();

    panel->sendButton.triggerClick();
    // The server has received the request and gives no answer, so the upload is certain to be
    // under way when the cancel comes.
    ASSERT_TRUE (waitFor ([&] { return server.getRequests().size() == 1; }));
    // While the upload waits, Escape and the backdrop do not hide the form.
    pressAt (*panel, { 1300, 700 });
    EXPECT_TRUE (panel->isVisible());
    panel->progress.cancelButton.triggerClick();
    // The server never answers, so the upload can only end because the cancel interrupts the wait;
    // five seconds is the time allowed for that.
    ASSERT_TRUE (waitFor ([&] { return ! panel->isSharing(); }, 5000));

    EXPECT_TRUE (panel->isVisible());
    EXPECT_FALSE (panel->progress.isVisible());
    EXPECT_EQ (panel->senderField.getText(), "sam@mail.example");
    // A cancel is the user's own choice and not a failure, so the error dialog of a failed send
    // must not appear.
    EXPECT_TRUE (asked.empty());
    EXPECT_EQ (sharingFolders(), folders);
}

TEST_F (PanelShareTest, ClosingThePageDuringAnUploadEndsItQuietly)
{
    LocalShareServer server (serverFolder.getFolder(), LocalShareServer::Behaviour::hang);
    ASSERT_TRUE (server.isRunning());
    auto panel = makePanel (configFor (server));
    fillAddresses (*panel, "sam@mail.example", "kim@post.example");
    panel->showFor ({ library.writeBytes ("Bass.syx", 756) });
    const auto folders = sharingFolders();

    panel->sendButton.triggerClick();
    ASSERT_TRUE (waitFor ([&] { return server.getRequests().size() == 1; }));
    const auto closing = juce::Time::getMillisecondCounter();
    // Destroying the panel has to end the upload and remove its copies before the destructor
    // returns, and it runs on the message thread, so the time it takes is time the interface
    // stands still.
    panel.reset();
    EXPECT_LE (juce::Time::getMillisecondCounter() - closing, 1500u);   // a second, and room for a busy machine

    // Anything the upload had posted for the panel would run now, after the panel is gone, so
    // messages are pumped before the check that no dialog came up.
    pumpMessagesFor (50);
    EXPECT_TRUE (asked.empty());
    EXPECT_EQ (sharingFolders(), folders);
}

// A word of a megabyte pasted into the message held the message thread in the text layout
// for minutes.
TEST_F (PanelShareTest, EachFieldTakesNoMoreThanSendAcceptsTypedOrPastedAndSaysSo)
{
    auto& settings = *processor().settingsFile;
    // 20005 characters are stored and 20000 arrive in the field. The note stays hidden, as the
    // user has not typed or pasted anything at this point.
    settings.setValue ("shareSubject", juce::String::repeatedString ("s", PanelShare::maximumTextLength + 5));
    auto panel = makePanel();
    EXPECT_EQ (panel->subjectField.getText().length(), PanelShare::maximumTextLength) << "a hand-edited setting is cut";
    EXPECT_FALSE (panel->lengthNote.isVisible());

    // 1 << 20 is 1,048,576 characters, of which a paste may keep the first 20000.
    const auto megabyte = juce::String::repeatedString ("x", 1 << 20);
    // The field tells its listeners of a change through the message loop.
    const auto typeKey = [] (ShareTextField& field, juce::juce_wchar character) { field.keyPressed (juce::KeyPress ((int) character, 0, character)); };
    struct Case { ShareTextField* field; const char* named; };
    const Case cases[] = { { &panel->senderField, "Your email" }, { &panel->recipientField, "Recipient's email" },
                           { &panel->subjectField, "The subject" }, { &panel->messageField, "The message" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.named);
        c.field->setText ({});
        juce::SystemClipboard::copyTextToClipboard (megabyte);
        c.field->paste();
        pumpMessagesFor (20);
        EXPECT_EQ (c.field->getText().length(), PanelShare::maximumTextLength);
        ASSERT_TRUE (panel->lengthNote.isVisible()) << "it says why the rest is missing";
        // The limit is written out here, unlike in the other checks, so a change to
        // maximumTextLength needs this sentence changed as well.
        EXPECT_EQ (panel->lengthNote.getText(), juce::String (c.named) + " takes at most 20000 characters: what went past them was left out.");

        typeKey (*c.field, 'y');
        EXPECT_EQ (c.field->getText().length(), PanelShare::maximumTextLength) << "typed, too";

        // Takes the field from 20000 to 19999 characters. Of the two keys that follow, y fills the
        // last place and z is dropped, so the text ends in "xy" and the note comes back.
        c.field->keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
        pumpMessagesFor (20);
        EXPECT_FALSE (panel->lengthNote.isVisible()) << "once the field has room again";
        typeKey (*c.field, 'y');
        typeKey (*c.field, 'z');
        pumpMessagesFor (20);
        EXPECT_EQ (c.field->getText().length(), PanelShare::maximumTextLength);
        EXPECT_TRUE (c.field->getText().endsWith ("xy"));
        EXPECT_TRUE (panel->lengthNote.isVisible());
        c.field->setText ({});
        // A single letter in an emptied field is a change that fits, which takes the note away
        // again.
        typeKey (*c.field, 'a');
        pumpMessagesFor (20);
        EXPECT_FALSE (panel->lengthNote.isVisible());
    }
}

TEST_F (PanelShareTest, OpensWithTheKeysGoingToItsFirstField)
{
    // A component can hold the keyboard focus only inside a window on the desktop, so the panel
    // goes into one. It is hidden first, so that showFor is what shows it and moves the focus from
    // the window to the sender field.
    juce::Component window;
    window.setBounds (0, 0, 1440, 750);
    auto panel = makePanel();
    panel->setVisible (false);
    window.addChildComponent (*panel);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    window.grabKeyboardFocus();

    panel->showFor ({});
    // Typed keys go to whatever has the focus, so without it the lines below would say nothing
    // about this field.
    ASSERT_TRUE (panel->senderField.hasKeyboardFocus (false));
    KeyboardInput::type ("sam@mail.example");
    EXPECT_EQ (panel->senderField.getText(), "sam@mail.example") << "what is typed at once is kept";
    window.removeChildComponent (panel.get());
}

TEST_F (PanelShareTest, SharePresetsUnfoldsTheWindowThenOpensTheFormOrAsksForASelection)
{
    PanelLibrarian page (&processor());
    page.setBounds (0, 0, 1440, 750);
    std::vector<juce::String> happened;
    page.onShowFullWindow = [&] { happened.push_back ("unfold"); };

    EXPECT_FALSE (page.panelShare.isVisible());
    EXPECT_EQ (page.panelShare.getBounds(), page.getLocalBounds());

    // The window is asked to unfold even though nothing is selected, before it is known whether
    // the form will open.
    page.sharePresets ({});
    pumpMessagesFor (20);
    EXPECT_EQ (happened, std::vector<juce::String> { "unfold" });
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0].title, "Error");
    EXPECT_EQ (asked[0].text, "Please select some presets first !");
    EXPECT_FALSE (page.panelShare.isVisible());

    // The names are out of alphabetical order on purpose: filesToShare must equal the rows as
    // given, unsorted. These are paths only, with no file written, so opening the form does not
    // depend on the files being there.
    const juce::Array<juce::File> rows { library / "C.syx", library / "A.syx", library / "B.syx" };
    page.sharePresets (rows);
    EXPECT_EQ (happened.size(), 2u);
    EXPECT_EQ (page.panelShare.filesToShare, rows);
    EXPECT_TRUE (page.panelShare.isVisible());
    EXPECT_EQ (asked.size(), 1u);
}

TEST (ShareProgress, DrawsTheShareDoneAndCancelsOnce)
{
    ShareProgress progress;
    progress.setBounds (0, 0, 1440, 750);
    int cancels = 0;
    progress.onCancel = [&cancels] { ++cancels; };
    progress.begin();

    // The bar spans 0.38 to 0.62 of the width, across the middle of the box.
    const auto filledAt = [&progress] (double proportion)
    {
        const auto image = progress.createComponentSnapshot (progress.getLocalBounds(), true, 1.0f);
        // Proportion 0.6 samples x = 755, inside the two thirds, and 0.75 samples x = 806, beyond
        // them. The samples stay well away from the edge, where a partly covered pixel would not
        // have the exact colour.
        const auto x = juce::roundToInt (1440 * (0.38 + 0.24 * proportion));
        return image.getPixelAt (x, 375) == juce::Colour (0xff4a90d9);
    };

    progress.setProgress (2.0 / 3.0);
    EXPECT_TRUE (filledAt (0.6));
    EXPECT_FALSE (filledAt (0.75));
    progress.setProgress (1.0);
    EXPECT_TRUE (filledAt (0.98));

    // Escape cancels and disables the button, so the click posted after it does nothing and
    // onCancel runs once. A second call would cancel an upload that is already ending.
    EXPECT_TRUE (progress.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    progress.cancelButton.triggerClick();
    pumpMessagesFor (20);
    EXPECT_EQ (cancels, 1);
    EXPECT_FALSE (progress.cancelButton.isEnabled());

    // begin puts the progress back to zero and the button back in use, so the same object serves
    // the next upload.
    progress.begin();
    EXPECT_EQ (progress.getProgress(), 0.0);
    EXPECT_TRUE (progress.cancelButton.isEnabled());
}

namespace
{
    /** The form in a window of its own on the screen, so keys reach its fields as a keyboard
        delivers them. */
    struct ShownShareForm
    {
        // The form is made visible here without showFor, so no field has the focus until a test
        // grabs it or calls showFor.
        explicit ShownShareForm (PluginAudioProcessor& processor) : form (&processor)
        {
            window.setBounds (0, 0, 1440, 750);
            form.setBounds (window.getLocalBounds());
            window.addAndMakeVisible (form);
            window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
            window.setVisible (true);
        }

        ~ShownShareForm()   { window.removeChildComponent (&form); }

        // Declared before the form, so the window is destroyed after it; the destructor above
        // takes the form out while both still exist.
        juce::Component window;
        PanelShare form;
    };

    /** Runs the message loop until what was queued so far has been handled. */
    bool runWhatIsQueued (MessageThreadStallWatcher& watcher)
    {
        // The flag is shared with the posted callback, because the wait may end first and the
        // callback would then write to a local that no longer exists.
        auto handled = std::make_shared<bool> (false);
        // Posted messages are handled in order, so once this one has run, those posted before it
        // have run too.
        juce::MessageManager::callAsync ([handled] { *handled = true; });
        return watcher.runUntil ([handled] { return *handled; });
    }
}

// A word as long as a field takes was laid out again for every line it wrapped onto, at
// each key: a third of a second for each letter typed.
TEST_F (PanelShareTest, EachKeyAnswersWithinAFrameWithAFieldFullOfOneWordOrOfOrdinaryWords)
{
    ShownShareForm shown (processor());
    auto& form = shown.form;
    const int keys = 3;
    // Room for the keys typed, which the limit would otherwise drop.
    const int length = PanelShare::maximumTextLength - 3 * keys;
    const auto word = juce::String::repeatedString ("w", length);
    const auto words = juce::String::repeatedString ("ninewords ", length / 10);
    struct Case { ShareTextField* field; const char* named; const juce::String& content; };
    const Case cases[] = { { &form.senderField, "your email, one word", word }, { &form.subjectField, "the subject, one word", word },
                           { &form.messageField, "the message, one word", word }, { &form.messageField, "the message, ordinary words", words } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.named);
        c.field->setText (c.content);
        c.field->grabKeyboardFocus();
        // A new watcher for each case, so the longest time belongs to the field and text named in
        // the trace.
        MessageThreadStallWatcher watcher;

        // The end, the middle and the start differ in how much text lies before and after the
        // caret, so a layout that is quick at only one of them would show.
        for (const int place : { c.content.length(), c.content.length() / 2, 0 })
        {
            watcher.time ([&] { c.field->setCaretPosition (place); });

            for (int key = 0; key < keys; ++key)
            {
                // The key, the messages it queues and the drawing run as separate tasks, and it is
                // the longest single one that is held to a frame, not their sum.
                watcher.time ([] { KeyboardInput::type ("q"); });
                ASSERT_TRUE (runWhatIsQueued (watcher));
                // The whole field drawn, as a scroll to the caret draws it.
                watcher.time ([&] { c.field->createComponentSnapshot (c.field->getLocalBounds()); });
            }
        }

        // All nine letters are in the field, so the times are those of real edits and not of keys
        // dropped at the limit.
        EXPECT_EQ (c.field->getText().length(), c.content.length() + 3 * keys);

        // The sanitizers slow the glyph measuring and drawing far more than the four frames
        // they are given elsewhere (a loaded sanitized run drew the long word in 80 ms, where
        // the normal build takes 3): only the normal build's time says what the user feels.
       #ifndef QLN52_SANITIZER_RUNTIME
        EXPECT_LT (watcher.longestMilliseconds(), MessageThreadStallWatcher::frameBudgetMilliseconds)
            << "the longest task from a key until the field is drawn, against a frame";
       #endif
    }
}

namespace
{
    /** Keys written as text: letters are typed, a name in braces is a key ("{Left}"), led by
        "S-" for Shift and "C-" for Ctrl ("{S-C-Left}", "{C-z}"). */
    void pressKeys (const juce::String& script)
    {
        // A name of one character needs no entry here: "{C-z}" becomes the key z with Ctrl.
        const std::map<juce::String, int> named { { "Left", juce::KeyPress::leftKey }, { "Right", juce::KeyPress::rightKey },
                                                  { "Up", juce::KeyPress::upKey }, { "Down", juce::KeyPress::downKey },
                                                  { "Home", juce::KeyPress::homeKey }, { "End", juce::KeyPress::endKey },
                                                  { "Back", juce::KeyPress::backspaceKey }, { "Del", juce::KeyPress::deleteKey },
                                                  { "Return", juce::KeyPress::returnKey }, { "Tab", juce::KeyPress::tabKey } };

        for (auto rest = script; rest.isNotEmpty();)
        {
            if (! rest.startsWithChar ('{'))
            {
                KeyboardInput::type (rest.substring (0, 1));
                rest = rest.substring (1);
                continue;
            }

            auto name = rest.substring (1, rest.indexOfChar ('}'));
            rest = rest.fromFirstOccurrenceOf ("}", false, false);
            int modifiers = 0;

            // The prefixes are tried once each in this order. "S-C-Left" loses S-, then C-, and
            // leaves "Left"; written as "C-S-Left" it would leave "S-Left", which is no known name
            // and fails below.
            for (const auto& [prefix, modifier] : { std::pair { "S-", juce::ModifierKeys::shiftModifier }, { "C-", juce::ModifierKeys::ctrlModifier } })
                if (name.startsWith (prefix))
                {
                    modifiers |= modifier;
                    name = name.substring (2);
                }

            const auto found = named.find (name);
            // A failure returns from this helper only: the rest of the script is not pressed and
            // the calling test goes on to its own checks.
            ASSERT_TRUE (found != named.end() || name.length() == 1) << name;
            KeyboardInput::press (juce::KeyPress (found != named.end() ? found->second : (int) name[0], modifiers, 0));
        }
    }
}

TEST_F (PanelShareTest, TheFieldsEditWithTheKeysAsTextFieldsDo)
{
    ShownShareForm shown (processor());
    auto& form = shown.form;
    // The last member is the highlighted range, and an empty one such as { 5, 5 } gives the place
    // of the caret with nothing selected.
    struct Case { const char* what; ShareTextField* field; const char* before; int caret; const char* keys; const char* after; juce::Range<int> selected; };
    // Two rows traced. From the end of "one two three", Ctrl+Left goes to 8 and Backspace takes
    // the blank at 7, leaving "one twothree" with the caret at 7. In "x{Left}y{C-z}", x makes
    // "abx", the move puts the caret back at 2, y makes "abyx", and undo takes only the y, because
    // the move closed the earlier edit.
    const Case cases[] = {
        { "letters go in at the caret",               &form.senderField,    "sam@mail",      3,  "-x",                       "sam-x@mail",            { 5, 5 } },
        { "Shift with an arrow selects, typing replaces", &form.senderField, "hello world",  11, "{S-Left}{S-Left}{S-Left}{S-Left}{S-Left}there", "hello there", { 11, 11 } },
        { "Ctrl with an arrow goes by words",         &form.subjectField,   "one two three", 13, "{C-Left}{Back}",           "one twothree",          { 7, 7 } },
        { "Ctrl with Backspace takes a word",         &form.subjectField,   "one two three", 13, "{C-Back}",                 "one two ",              { 8, 8 } },
        { "Delete takes the letter after the caret",  &form.recipientField, "abc",           1,  "{Del}",                    "ac",                    { 1, 1 } },
        { "Home and End",                             &form.recipientField, "abc def",       3,  "{Home}X{End}Y",            "Xabc defY",             { 9, 9 } },
        { "Shift with End selects to the end",        &form.messageField,   "abc\ndef",      1,  "{S-End}",                  "abc\ndef",              { 1, 3 } },
        { "up and down go between lines",             &form.messageField,   "abc\ndef",      7,  "{Up}X{Down}Y",             "abcX\ndefY",            { 9, 9 } },
        { "Ctrl+A selects everything",                &form.messageField,   "abc\ndef",      2,  "{C-a}z",                   "z",                     { 1, 1 } },
        { "Ctrl+C copies and Ctrl+V pastes",          &form.subjectField,   "hello world",   0,  "{C-a}{C-c}{End}{C-v}",     "hello worldhello world", { 22, 22 } },
        { "Ctrl+X cuts",                              &form.subjectField,   "hello world",   11, "{S-Home}{C-x}{C-v}{C-v}",  "hello worldhello world", { 22, 22 } },
        { "letters typed together are undone together and redone", &form.messageField, "ab", 2, "cde{C-z}",   "ab",                    { 2, 2 } },
        { "Ctrl+Shift+Z redoes",                      &form.messageField,   "ab",            2,  "cde{C-z}{S-C-z}",          "abcde",                 { 5, 5 } },
        { "Ctrl+Y redoes",                            &form.messageField,   "ab",            2,  "cde{C-z}{C-y}",            "abcde",                 { 5, 5 } },
        { "a move of the caret ends what is undone together", &form.senderField, "ab",       2,  "x{Left}y{C-z}",            "abx",                   { 2, 2 } },
        { "an undone cut comes back",                 &form.senderField,    "hello world",   11, "{C-a}{C-x}{C-z}",          "hello world",           { 11, 11 } },
        { "Return adds nothing to one line",          &form.subjectField,   "ab",            1,  "{Return}",                 "ab",                    { 1, 1 } },
        { "Return starts a new line in the message",  &form.messageField,   "ab",            1,  "{Return}",                 "a\nb",                  { 2, 2 } },
        { "a pasted line feed is a blank in one line", &form.recipientField, "",             0,  "{C-v}",                    "two lines",             { 9, 9 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Set again for each row, because some rows copy or cut and would change what a later one
        // pastes. The carriage return and line feed count as one line break: a field of one line
        // gets a single blank, so "two lines" has 9 characters.
        juce::SystemClipboard::copyTextToClipboard ("two\r\nlines");
        c.field->setText (c.before);
        c.field->grabKeyboardFocus();
        c.field->setCaretPosition (c.caret);
        pressKeys (c.keys);

        EXPECT_EQ (c.field->getText(), c.after);
        EXPECT_EQ (c.field->getHighlightedRegion(), c.selected);
        // None of the keys, Return included, may send or close the form.
        EXPECT_TRUE (form.isVisible());
    }

    form.messageField.setText ({});
    form.messageField.grabKeyboardFocus();
    // The clipboard still holds the two lines from the loop, as its last row only pastes. A row
    // that copies or cuts, if added at the end, would change what arrives here.
    pressKeys ("{C-v}");
    EXPECT_EQ (form.messageField.getText(), "two\nlines") << "the message keeps its lines";
}

// Each edit kept every character it removed and inserted: pasting over a full message again
// and again in a long session grew the field's memory without end.
TEST_F (PanelShareTest, UndoKeepsTheRecentEditsAndForgetsTheOldestOfALongSession)
{
    ShownShareForm shown (processor());
    auto& field = shown.form.messageField;
    field.setText ("as it was");
    field.grabKeyboardFocus();
    const auto full = [] (const char* letter) { return juce::String::repeatedString (letter, PanelShare::maximumTextLength); };

    // Each paste replaces a full text, so its undo step has 20000 characters to put back and as
    // many to take out. Even numbers paste "a" and odd ones "b", so paste 199 leaves "b" and the
    // one before it "a".
    for (int paste = 0; paste < 200; ++paste)
    {
        juce::SystemClipboard::copyTextToClipboard (full (paste % 2 == 0 ? "a" : "b"));
        pressKeys ("{C-a}{C-v}");
    }

    // A single undo brings back the whole previous text, so replacing a selection counts as one
    // step and not as a removal and an insertion.
    pressKeys ("{C-z}");
    EXPECT_EQ (field.getText(), full ("a")) << "the last paste is undone";

    // With the undo above this makes 201, more than the 200 pastes, so a field that had kept every
    // edit would be back at "as it was".
    for (int undo = 0; undo < 200; ++undo)
        pressKeys ("{C-z}");

    EXPECT_NE (field.getText(), "as it was") << "the oldest edits were let go";
    // The oldest edits are dropped whole: what remains is a full text of one letter, never a
    // mixture or a partly undone paste.
    EXPECT_TRUE (field.getText() == full ("a") || field.getText() == full ("b"));
}

TEST_F (PanelShareTest, TabGoesFromFieldToFieldBothWays)
{
    ShownShareForm shown (processor());
    auto& form = shown.form;
    // showFor puts the focus in the sender field, which is why the walk below starts at the second
    // entry.
    form.showFor ({});
    const std::vector<juce::Component*> order { &form.senderField, &form.recipientField, &form.subjectField, &form.messageField };

    for (size_t i = 1; i < order.size(); ++i)
    {
        pressKeys ("{Tab}");
        EXPECT_TRUE (order[i]->hasKeyboardFocus (false)) << i;
    }

    // The index is compared first and then lowered, so the body sees 2, 1 and 0. An unsigned index
    // tested with >= 0 would never end the loop.
    for (size_t i = order.size() - 1; i-- > 0;)
    {
        pressKeys ("{S-Tab}");
        EXPECT_TRUE (order[i]->hasKeyboardFocus (false)) << i;
    }

    // The message field accepts several lines and could take a tab as text, so its default message
    // is compared as well.
    EXPECT_EQ (form.senderField.getText(), "") << "no tab is typed";
    EXPECT_EQ (form.messageField.getText(), PanelShare::defaultMessage);
}

TEST_F (PanelShareTest, TheMouseSetsTheCaretSelectsAndOpensTheMenuOfTheField)
{
    ShownShareForm shown (processor());
    auto& field = shown.form.messageField;
    field.setText ("alpha beta gamma");
    std::map<int, juce::Point<int>> points;

    // The places are read from the caret itself, so the test does not depend on the font. They are
    // gathered before any click, since moving the caret would disturb the selections checked
    // later. In "alpha beta gamma" 0 to 5 is the first word, 6 to 10 the second, and 13 lies
    // inside the third.
    for (const int index : { 0, 5, 6, 10, 13 })
    {
        field.setCaretPosition (index);
        points[index] = field.getCaretRectangle().getCentre();
    }

    const auto pointOf = [&points] (int index) { return points.at (index); };
    // The caret starts away from 6, so only the click can have put it there.
    field.setCaretPosition (0);

    PointerInput::clickAt (field, pointOf (6));
    EXPECT_TRUE (field.hasKeyboardFocus (false));
    EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (6, 6));

    PointerInput::dragAt (field, pointOf (0), pointOf (5));
    EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (0, 5));

    // The keys held come from the keyboard's state, as a window system reports them.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    // The drag began at 0, and that end stays fixed, so the click at 10 stretches the selection
    // from 0 to 10.
    PointerInput::clickAt (field, pointOf (10));
    // The modifiers are global state; left set, Shift would turn the clicks that follow into
    // extensions of the selection.
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (0, 10)) << "Shift extends the selection";

    // Both clicks at one moment, so a busy machine cannot part them into two single clicks.
    const auto insideGamma = pointOf (13);
    auto* window = field.getPeer();
    // The events are handed to the window, so the point has to be in the window's coordinates and
    // not the field's.
    const auto inWindow = window->getComponent().getLocalPoint (&field, insideGamma).toFloat();
    const auto now = (juce::int64) juce::Time::getMillisecondCounter();

    const juce::ModifierKeys pressed (juce::ModifierKeys::leftButtonModifier), released;

    // Press, release, press, release, with the same place and time for all four.
    for (const auto& buttons : { pressed, released, pressed, released })
        window->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow, buttons,
                                  juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now);

    EXPECT_EQ (field.getHighlightedText(), "gamma") << "a double click selects the word";

    // The menu's first item is Cut.
    PointerInput::clickAt (field, insideGamma, juce::ModifierKeys::rightButtonModifier);
    // The menu may open only once messages have run, so the test waits for a modal component
    // before it presses keys meant for the menu.
    ASSERT_TRUE (waitFor ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }, 5000));
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getModalComponent (0)->getTopLevelComponent(), &shown.window)
        << "the menu opens inside the form's window, where a window manager's notices cannot close it";
    EXPECT_EQ (field.getHighlightedText(), "gamma") << "the menu's click leaves the selection";
    pressKeys ("{Down}{Return}");
    // Only the selected word is cut, so the blank before it stays at the end of the text.
    ASSERT_TRUE (waitFor ([&field] { return field.getText() == "alpha beta "; }, 5000)) << field.getText();
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "gamma");
}

TEST_F (PanelShareTest, TheMessageWrapsBetweenWordsAndEveryFieldScrollsToItsCaret)
{
    ShownShareForm shown (processor());
    auto& form = shown.form;
    juce::String words;

    // A line feed follows every seventh sentence, after numbers 6, 13 and so on to 55. That is 8
    // line feeds and so 9 paragraphs, each long enough to need wrapping.
    for (int i = 0; i < 60; ++i)
        words << "Some ordinary words of a message, number " << i << (i % 7 == 6 ? ".\n" : ". ");

    const auto view = [] (const ShareTextField& field) { return field.getLocalBounds().reduced (1); };
    form.messageField.setText (words);
    std::set<int> lines;

    for (int start = 0; start < words.length();)
    {
        // A search that finds nothing gives -1; taking at least start + 1 keeps the loop moving
        // forward in that case.
        const auto end = juce::jmax (start + 1, words.indexOfAnyOf (" \n", start));
        form.messageField.setCaretPosition (start);
        const auto first = form.messageField.getCaretRectangle();
        form.messageField.setCaretPosition (end);
        const auto last = form.messageField.getCaretRectangle();
        EXPECT_EQ (first.getY(), last.getY()) << "a word stays on one line: " << words.substring (start, end);
        EXPECT_TRUE (view (form.messageField).contains (last)) << "and in view once the caret is at it";
        // The caret's position is relative to what is in view, so the scroll offset is added to
        // give its place in the whole text. Without it, different lines could share a position as
        // the field scrolls.
        lines.insert (last.getY() + form.messageField.getScrollY());
        start = end + 1;
    }

    // In whole numbers 60 / 7 is 8, and times 3 that is 24. The line feeds alone would give 9
    // lines, so more than 24 can only come from wrapping.
    EXPECT_GT (lines.size(), 60u / 7 * 3) << "the sentences wrap onto lines of their own";

    form.messageField.setCaretPosition (0);
    EXPECT_EQ (form.messageField.getScrollY(), 0) << "back at the top, with the room above the first line";
    auto* window = form.getPeer();
    const auto middle = window->getComponent().getLocalPoint (&form.messageField, form.messageField.getLocalBounds().getCentre()).toFloat();
    juce::MouseWheelDetails wheel { 0.0f, -1.0f, false, false, false };
    // The wheel event goes through the window at the middle of the message, so it is routed to the
    // field as a real one would be. The negative movement scrolls down, and it has to start from
    // the top to be noticed.
    window->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, middle, juce::Time::currentTimeMillis(), wheel);
    EXPECT_TRUE (waitFor ([&form] { return form.messageField.getScrollY() > 0; })) << "the wheel scrolls the message";

    const auto word = juce::String::repeatedString ("w", PanelShare::maximumTextLength);

    // A word without a blank has no place to wrap. The single-line field has to scroll sideways to
    // its caret, and the message has to break inside the word.
    for (auto* field : { &form.subjectField, &form.messageField })
    {
        SCOPED_TRACE (field->isMultiLine() ? "the message" : "one line");
        field->setText (word);

        for (const int place : { word.length(), word.length() / 2, 0 })
        {
            field->setCaretPosition (place);
            // The whole caret rectangle has to lie in view, at the end, the middle and the start
            // of the 20000 letters.
            EXPECT_TRUE (view (*field).contains (field->getCaretRectangle())) << place;
        }

    }
}
