#include <gtest/gtest.h>
#include <sys/stat.h>
#include "MessagePump.h"
#include "PresencePipeEndpoint.h"
#include "PresenceProbe.h"

namespace
{
    /** The files a pipe leaves behind when its editor died without closing it. */
    void leaveStaleEndpoint (const juce::String& name)
    {
        const auto path = PresencePipeEndpoint::folder().getChildFile (name).getFullPathName();
        ASSERT_EQ (::mkfifo ((path + "_in").toRawUTF8(), 0600), 0);
        ASSERT_EQ (::mkfifo ((path + "_out").toRawUTF8(), 0600), 0);
    }

    struct PresencePipeTest : ::testing::Test
    {
        PresencePipeTest()    { PresencePipeEndpoint::folder().deleteRecursively(); }
        ~PresencePipeTest()   { PresencePipeEndpoint::folder().deleteRecursively(); }
    };
}

TEST_F (PresencePipeTest, EveryEditorHasAnEndpointOfItsOwnAndClosingOneLeavesTheOthers)
{
    EXPECT_FALSE (PresenceProbe::anEditorAnswers()) << "no editor open";

    auto first = std::make_unique<PresencePipeEndpoint> (nullptr);
    PresencePipeEndpoint second (nullptr);
    ASSERT_TRUE (first->isOpen());
    ASSERT_TRUE (second.isOpen());
    EXPECT_NE (first->getPath(), second.getPath());
    EXPECT_EQ (PresencePipeEndpoint::listEndpoints().size(), 2);

    first.reset();
    EXPECT_EQ (PresencePipeEndpoint::listEndpoints(), juce::StringArray (second.getPath()));
    EXPECT_TRUE (PresenceProbe::anEditorAnswers()) << "the editor still open is found";
}

TEST_F (PresencePipeTest, StalePipeFilesAnswerNothing)
{
    leaveStaleEndpoint (juce::String ((int) ::getpid()) + "-999999");   // a live process, nobody reading
    leaveStaleEndpoint ("999999999-1");                                  // a process that has ended
    EXPECT_EQ (PresencePipeEndpoint::listEndpoints().size(), 2);
    EXPECT_FALSE (PresenceProbe::anEditorAnswers());

    // The next editor clears what ended processes left, and is found past what remains.
    PresencePipeEndpoint editor (nullptr);
    EXPECT_EQ (PresencePipeEndpoint::listEndpoints().size(), 2);
    EXPECT_TRUE (PresenceProbe::anEditorAnswers());
}

TEST_F (PresencePipeTest, OnlyAMessageWithDataReachesTheEditor)
{
    int delivered = 0;
    PresencePipeEndpoint editor ([&delivered] { ++delivered; });

    struct Client : juce::InterprocessConnection
    {
        Client() : juce::InterprocessConnection (false) {}
        ~Client() override  { disconnect(); }
        void connectionMade() override {}
        void connectionLost() override {}
        void messageReceived (const juce::MemoryBlock&) override {}
    } client;

    ASSERT_TRUE (client.connectToPipe (editor.getPath(), 200));
    EXPECT_TRUE (client.sendMessage ({}));
    pumpMessagesFor (200);
    EXPECT_EQ (delivered, 0) << "the probe's empty message";

    EXPECT_TRUE (client.sendMessage (juce::MemoryBlock ("x", 1)));
    const auto deadline = juce::Time::getMillisecondCounter() + 3000;
    while (delivered == 0 && juce::Time::getMillisecondCounter() < deadline)
        pumpMessagesFor (10);
    EXPECT_EQ (delivered, 1);
}

TEST_F (PresencePipeTest, TheProbeLooksOnItsWorkerAndAnswersOnTheMessageThread)
{
    PresencePipeEndpoint editor (nullptr);
    std::atomic<bool> onMessageThread { false };
    int found = 0;
    PresenceProbe probe ([&] { ++found; onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread(); });

    const auto before = juce::Time::getMillisecondCounterHiRes();
    probe.poll();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - before, 5.0) << "poll returns at once";

    const auto deadline = juce::Time::getMillisecondCounter() + 3000;
    while (found == 0 && juce::Time::getMillisecondCounter() < deadline)
        pumpMessagesFor (10);

    EXPECT_EQ (found, 1);
    EXPECT_TRUE (onMessageThread);
}

TEST_F (PresencePipeTest, TheEndpointsFolderIsOwnerOnly)
{
    struct stat info;
    const auto folder = PresencePipeEndpoint::folder();
    ASSERT_EQ (::stat (folder.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0700u);
    EXPECT_EQ (folder.getFileName(), "Quillatern 52 Editor Plugin");
}
