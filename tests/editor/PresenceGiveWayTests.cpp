/*
 * Checks that a standalone editor gives way when a plug-in editor is open, and keeps running when
 * none is. An open plug-in editor publishes a presence endpoint; the standalone, built afterwards,
 * notices it while messages are pumped, shows its overlay, asks a message box and then calls
 * onGaveWay. The fixture answers the box and counts that call instead of ending the process, so
 * the state left behind can still be examined.
 */
#include <gtest/gtest.h>
#include "Dialogs.h"
#include "OpenEditor.h"
#include "PresencePipeEndpoint.h"

namespace
{
    /** A standalone program's processor and editor in a shell, as its main window holds them,
        and whatever message boxes it asks for. */
    struct StandaloneEditor
    {
        StandaloneEditor()
            : built (ProcessorTest::build ({ "Quillatern 52" }, { "Quillatern 52" }, PluginAudioProcessor::Variant::standalone))
        {
            // Installed before the editor exists, so any box it asks for is recorded and accepted
            // at once rather than waiting for a user.
            Dialogs::setResponder ([this] (const Dialogs::Request& request) { asked.push_back (request); Dialogs::Answer answer; answer.accepted = true; return answer; });
            shell.reset (built.processor->createEditor());
            editor().onGaveWay = [this] { ++quits; };
        }

        ~StandaloneEditor()
        {
            // The editor goes first, while the responder and the members it captures through this
            // are still alive; the responder is then cleared because it would otherwise outlive
            // them.
            shell.reset();
            Dialogs::setResponder ({});
        }

        // Valid only while shell holds the editor, since it dereferences the processor's own
        // pointer to it.
        PluginAudioProcessorEditor& editor() const   { return *built.processor->editor; }

        bool showsAlreadyRunning() const
        {
            auto* overlay = editor().getNoConnectionWindow();
            return overlay != nullptr && overlay->isVisible() && overlay->messageLabel.getText() == "Quillatern 52 Editor is already running";
        }

        ProcessorTest::Built built;
        std::unique_ptr<juce::AudioProcessorEditor> shell;
        std::vector<Dialogs::Request> asked;
        int quits = 0;
    };

    // Returns silently on a timeout, so callers must check the outcome themselves.
    void runUntil (const std::function<bool()>& done, int milliseconds)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (! done() && juce::Time::getMillisecondCounter() < deadline)
            pumpMessagesFor (10);
    }
}

TEST_F (ProcessorTest, TheStandaloneGivesWayToAnOpenPluginEditorWhichStaysActive)
{
    OpenEditor plugin;
    auto& pluginEditor = plugin.open();
    ASSERT_TRUE (pluginEditor.getPresenceEndpoint()->isOpen());

    StandaloneEditor standalone;
    EXPECT_EQ (standalone.editor().getPresenceEndpoint(), nullptr) << "the standalone publishes no endpoint";
    runUntil ([&] { return standalone.quits > 0; }, 5000);

    EXPECT_TRUE (standalone.showsAlreadyRunning());
    EXPECT_FALSE (standalone.built.processor->pluginInstanceIsActive);
    EXPECT_TRUE (standalone.built.route->isOutputOpen()) << "its ports stay open until it has ended";
    // An assertion that ends the test, because the lines below index asked[0].
    ASSERT_EQ (standalone.asked.size(), 1u);
    EXPECT_EQ (standalone.asked[0].kind, Dialogs::Kind::message);
    EXPECT_EQ (standalone.asked[0].title, "Warning : Drel Quillatern 52");
    EXPECT_EQ (standalone.asked[0].text, "Editor Plug-in has been loaded,\n The Standalone will now quit.");
    EXPECT_EQ (standalone.quits, 1) << "the quit follows the box's OK";

    // Pumping on after the quit gives a repeated warning time to appear as a second entry in
    // asked.
    plugin.run (1500);
    EXPECT_EQ (standalone.asked.size(), 1u) << "the poll stopped";
    EXPECT_EQ (pluginEditor.getNoConnectionWindow(), nullptr) << "the plug-in editor is not disturbed";
    EXPECT_TRUE (plugin.built.processor->pluginInstanceIsActive);
}

TEST_F (ProcessorTest, TheStandaloneKeepsRunningWithNoPluginEditorOpen)
{
    OpenEditor closedPlugin;
    closedPlugin.open();
    closedPlugin.close();   // an instance whose editor window is closed publishes nothing

    StandaloneEditor standalone;
    // Nothing signals that no warning is coming, so the whole wait is spent before checking.
    pumpMessagesFor (2500);

    EXPECT_FALSE (standalone.showsAlreadyRunning());
    EXPECT_TRUE (standalone.asked.empty());
    EXPECT_EQ (standalone.quits, 0);
    EXPECT_TRUE (standalone.built.processor->pluginInstanceIsActive);
}

TEST_F (ProcessorTest, TheSecondPluginEditorIsStillFoundAfterTheFirstCloses)
{
    OpenEditor first, second;
    first.open();
    second.open();
    EXPECT_EQ (PresencePipeEndpoint::listEndpoints().size(), 2) << "the inactive one publishes too";
    first.close();
    EXPECT_EQ (PresencePipeEndpoint::listEndpoints().size(), 1);

    StandaloneEditor standalone;
    runUntil ([&] { return standalone.quits > 0; }, 5000);
    EXPECT_EQ (standalone.quits, 1);
}
