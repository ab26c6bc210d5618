/*
 * Tests the named pipes by which an open editor shows that it is there: each PresencePipeEndpoint
 * has a pair of pipe files in a common folder, and PresenceProbe finds out whether one of them
 * answers. Well-formed messages come from Client, while writeRaw puts arbitrary bytes into the
 * same pipe to try the endpoint's parsing. Delivery is seen through counters raised by the
 * endpoint's callback, so the tests pump messages until a counter moves or a deadline passes. The
 * fixture deletes the folder before and after each test, because the endpoint counts rely on
 * starting from none.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include "MessagePump.h"
#include "PresencePipeEndpoint.h"
#include "PresenceProbe.h"

namespace
{
    /** The files a pipe leaves behind when its editor died without closing it. */
    void leaveStaleEndpoint (const juce::String& name)
    {
        // The fixture has deleted the folder and mkfifo creates no parents, so this relies on
        // folder() making it again. An endpoint is two FIFOs sharing one path, told apart by the
        // suffixes _in and _out.
        const auto path = PresencePipeEndpoint::folder().getChildFile (name).getFullPathName();
        ASSERT_EQ (::mkfifo ((path + "_in").toRawUTF8(), 0600), 0);
        ASSERT_EQ (::mkfifo ((path + "_out").toRawUTF8(), 0600), 0);
    }

    /** A peer end with the framework's framing, as the standalone program's probe uses. */
    struct Client : juce::InterprocessConnection
    {
        Client() : juce::InterprocessConnection (false) {}
        // Disconnecting here stops the connection's thread while the callbacks below still exist;
        // left to the base destructor, it could call them on an object already half destroyed.
        ~Client() override  { disconnect(); }
        void connectionMade() override {}
        void connectionLost() override {}
        void messageReceived (const juce::MemoryBlock&) override {}
    };

    // Finds the word VmRSS: in the process status and returns the number after it, which Linux
    // gives in kilobytes, or -1 when there is no such entry.
    long residentKilobytes()
    {
        std::ifstream status ("/proc/self/status");
        std::string word;

        while (status >> word)
            if (word == "VmRSS:" && status >> word)
                return std::stol (word);

        return -1;
    }

    /** Writes raw bytes into an endpoint's pipe, as a hostile peer would, blocking while the
        pipe is full; gives up at the deadline. */
    void writeRaw (const juce::String& endpointPath, const juce::MemoryBlock& bytes, juce::uint32 deadline)
    {
        // Opening a FIFO for writing with O_NONBLOCK fails at once if nobody has it open for
        // reading, so a valid descriptor also shows that the endpoint is listening.
        const int fd = ::open ((endpointPath + "_in").toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE (fd, 0);
        size_t written = 0;

        while (written < bytes.getSize() && juce::Time::getMillisecondCounter() < deadline)
        {
            // A full pipe makes the non-blocking write return -1, and the loop retries after a
            // millisecond; a partial write moves the start forward by what was accepted.
            const auto done = ::write (fd, (const char*) bytes.getData() + written, bytes.getSize() - written);

            if (done > 0)
                written += (size_t) done;
            else
                juce::Thread::sleep (1);
        }

        ::close (fd);
        EXPECT_EQ (written, bytes.getSize()) << "the endpoint kept reading";
    }

    /** The framework's message header: magic number and size, little-endian. */
    juce::MemoryBlock header (juce::uint32 magic, juce::uint32 size)
    {
        juce::MemoryOutputStream out;
        out.writeInt ((int) magic);
        out.writeInt ((int) size);
        return out.getMemoryBlock();
    }

    /** Sends a one-byte message now and then until the editor has it or the deadline passes. */
    void sendUntilDelivered (const juce::String& endpointPath, const int& delivered, int milliseconds)
    {
        Client client;
        ASSERT_TRUE (client.connectToPipe (endpointPath, 200));
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        // delivered refers to the caller's counter, so the loop sees the callback raise it while
        // messages are pumped. Several messages may go out before the first is counted, which is
        // why callers expect at least one, not exactly one.
        while (delivered == 0 && juce::Time::getMillisecondCounter() < deadline)
        {
            client.sendMessage (juce::MemoryBlock ("x", 1));
            pumpMessagesFor (50);
        }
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
    // Two again, but not the same two: the pair of process 999999999 is gone, the pair carrying
    // this process's own id stays, and the new editor adds its own.
    EXPECT_EQ (PresencePipeEndpoint::listEndpoints().size(), 2);
    EXPECT_TRUE (PresenceProbe::anEditorAnswers());
}

TEST_F (PresencePipeTest, OnlyAMessageWithDataReachesTheEditor)
{
    int delivered = 0;
    PresencePipeEndpoint editor ([&delivered] { ++delivered; });

    Client client;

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
    // Declared after the variables its lambda refers to, so the probe is destroyed before them.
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

TEST_F (PresencePipeTest, AHugeAnnouncementAllocatesNothingAndLaterMessagesStillArrive)
{
    int delivered = 0;
    PresencePipeEndpoint editor ([&delivered] { ++delivered; });
    ASSERT_TRUE (editor.isOpen());

    // 256 MiB announced, 32 MiB of it sent: a reader that trusts the size would hold it all.
    juce::MemoryBlock attack = header (PresencePipeEndpoint::magicHeader, 256u << 20);
    attack.append (juce::MemoryBlock (32u << 20, true).getData(), 32u << 20);
    const auto before = residentKilobytes();
    // A pipe holds 64 KiB by default on Linux, so 32 MiB gets through only while the endpoint
    // keeps draining it.
    writeRaw (editor.getPath(), attack, juce::Time::getMillisecondCounter() + 20000);
    attack.reset();
    EXPECT_LT (residentKilobytes() - before, 8 * 1024) << "kilobytes the endpoint took";

    sendUntilDelivered (editor.getPath(), delivered, 5000);
    EXPECT_GE (delivered, 1) << "the endpoint reads the next message from its start";
}

TEST_F (PresencePipeTest, HeadersThatAreNotOursOrCutShortAreDropped)
{
    struct Case { const char* what; juce::MemoryBlock bytes; };
    // The first two headers are complete but unacceptable. The other two stop early: one after 3
    // of a header's 8 bytes, the other after 4 of the 100 data bytes announced, so 96 never come.
    const Case cases[] =
    {
        { "a foreign magic number", header (0x12345678, 1) },
        { "more than a message may hold", header (PresencePipeEndpoint::magicHeader, PresencePipeEndpoint::maximumMessageSize + 1) },
        { "a header cut short", juce::MemoryBlock ("\x2c\x9e\xb4", 3) },
        { "data cut short", [] { auto b = header (PresencePipeEndpoint::magicHeader, 100); b.append ("abcd", 4); return b; }() },
    };

    for (const auto& c : cases)
    {
        int delivered = 0;
        PresencePipeEndpoint editor ([&delivered] { ++delivered; });
        writeRaw (editor.getPath(), c.bytes, juce::Time::getMillisecondCounter() + 2000);
        pumpMessagesFor (50);
        EXPECT_EQ (delivered, 0) << c.what;

        // Whatever was cut short runs into its deadline; then messages arrive again.
        sendUntilDelivered (editor.getPath(), delivered, 2 * PresencePipeEndpoint::messageDeadlineMilliseconds + 3000);
        EXPECT_GE (delivered, 1) << c.what;
    }
}

TEST_F (PresencePipeTest, ALinkInPlaceOfTheFolderIsNeitherChangedNorUsed)
{
    const auto target = juce::File::createTempFile ("-presence-target");
    ASSERT_TRUE (target.createDirectory());
    ::chmod (target.getFullPathName().toRawUTF8(), 0755);
    // The path is kept because folder() gives an empty File once the link stands in its place.
    const auto place = PresencePipeEndpoint::folder();
    place.deleteRecursively();
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), place.getFullPathName().toRawUTF8()), 0);

    EXPECT_EQ (PresencePipeEndpoint::folder(), juce::File());
    struct stat info;
    ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0755u);

    // The link has to go by its saved path before the fixture's destructor runs, since folder()
    // would not lead there.
    place.deleteFile();
    target.deleteRecursively();
}
