/*
 * Tests the port handler as a real child process, from installing and starting the program to each
 * way it can end. The fixture starts the embedded program in a temporary home and talks to it over
 * its pipe, either through a PipeConnection or as a raw client that can send half a frame. Further
 * suites check which installed copies are replaced, which setting makes the processor use the
 * handler, and how it falls back to direct access with a warning when the program cannot be
 * installed. Tests of the settings build one processor to save them and a second one to read them.
 */
#include <gtest/gtest.h>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include "Dialogs.h"
#include "JuceMidiRoute.h"
#include "PipeMidiRoute.h"
#include "PluginProcessor.h"
#include "PortHandlerProcess.h"
#include "PortHandlerProgram.h"
#include "ProcessorEditorListener.h"
#include "PortHandlerRelay.h"
#include "RecordingPipePeer.h"
#include "TemporaryHome.h"

namespace
{
    /** The built handler program, installed in a fresh folder and run as a real process. */
    class PortHandlerProcessTest : public ::testing::Test
    {
    protected:
        std::unique_ptr<PortHandlerProcess> start (const juce::StringArray& arguments = {})
        {
            // The outcome is checked here so that a failed start shows its reason; the pointer is
            // still returned and may be null, which the caller has to check before using it.
            auto outcome = juce::Result::ok();
            auto handler = PortHandlerProcess::start (program, PortHandlerProgram::embedded(), outcome, arguments);
            EXPECT_TRUE (outcome.wasOk()) << outcome.getErrorMessage();
            return handler;
        }

        /** Connects the way the plug-in does: the program needs a moment to make its pipe. */
        std::unique_ptr<PipeConnection> connect (PortHandlerProcess& handler)
        {
            // Tries for about two seconds, 200 times with 10 ms between, and returns null after
            // that.
            for (int attempt = 0; attempt < 200; ++attempt)
            {
                if (auto connection = PipeConnection::connectTo (handler.getPipePath(), peer))
                    return connection;

                juce::Thread::sleep (10);
            }

            return nullptr;
        }

        static bool send (PipeConnection& connection, const juce::String& text)
        {
            return connection.send (PipeMessage::text (text));
        }

        static void writeFile (const juce::File& file, const void* data, size_t size, mode_t mode)
        {
            // The parent folder may not exist yet in a fresh home. The mode is set after writing,
            // so it does not depend on the process's umask. A failed assertion leaves only this
            // function, not the test that called it.
            file.getParentDirectory().createDirectory();
            ASSERT_TRUE (file.replaceWithData (data, size));
            ::chmod (file.getFullPathName().toRawUTF8(), mode);
        }

        TemporaryHome home;
        // Built from home, so it has to be declared after it. The folder "data" is not there until
        // something installs or writes the program.
        juce::File program = home.getFolder().getChildFile ("data").getChildFile (PortHandlerProgram::fileName);
        RecordingPipePeer peer;
    };
}

TEST_F (PortHandlerProcessTest, AnswersRequestsForPortsItDoesNotHaveAndQuitsWhenTold)
{
    auto handler = start();
    ASSERT_NE (handler, nullptr);
    auto connection = connect (*handler);
    ASSERT_NE (connection, nullptr);

    EXPECT_TRUE (send (*connection, "init"));
    // The next text read is the answer to this request, so "init" itself is shown to bring no text
    // reply.
    EXPECT_TRUE (send (*connection, "openMidiOut::Quillatern 52"));
    EXPECT_EQ (peer.nextText(), "openMidiOut-FAIL");
    // Choosing no port counts as a success, although nothing is opened.
    EXPECT_TRUE (send (*connection, "openMidiIn::None::2"));
    EXPECT_EQ (peer.nextText(), "openMidiIn-OK");
    EXPECT_TRUE (send (*connection, "openMidiIn::Quillatern 52"));
    EXPECT_EQ (peer.nextText(), "openMidiIn-FAIL") << "no input number";

    EXPECT_TRUE (send (*connection, "quit"));
    EXPECT_TRUE (handler->hasEnded (3000));
    EXPECT_TRUE (peer.waitUntilLost (3000));
}

TEST_F (PortHandlerProcessTest, TakesOnePluginOnly)
{
    auto handler = start();
    auto connection = connect (*handler);
    ASSERT_NE (connection, nullptr);
    EXPECT_TRUE (send (*connection, "init"));
    // The reply proves that the handler has taken this connection and is serving it, so the second
    // client below cannot simply have come first.
    EXPECT_TRUE (send (*connection, "openMidiIn::None::2"));
    ASSERT_EQ (peer.nextText(), "openMidiIn-OK");

    RecordingPipePeer intruder;
    EXPECT_EQ (PipeConnection::connectTo (handler->getPipePath(), intruder), nullptr);
    EXPECT_FALSE (handler->getPipePath().exists()) << "the pipe's name is gone once the plug-in is connected";
    send (*connection, "quit");
}

TEST_F (PortHandlerProcessTest, QuitsAtTheFirstKeepAliveWhenNobodyConnects)
{
    // Nobody connects, so 200 ms later the first keep-alive finds no plug-in and the program ends
    // well within the three seconds.
    auto handler = start ({ "--keep-alive-ms=200" });
    ASSERT_NE (handler, nullptr);
    EXPECT_TRUE (handler->hasEnded (3000));
}

TEST_F (PortHandlerProcessTest, KeepsAliveWhileConnectedAndQuitsWhenAKeepAliveFails)
{
    // The first keep-alive ends a handler nobody has joined yet, so its period leaves a
    // loaded machine time to start the program and connect; every wait is for the event.
    auto handler = start ({ "--keep-alive-ms=1000", "--lost-connection-ms=600000" });
    auto connection = connect (*handler);
    ASSERT_NE (connection, nullptr);

    ASSERT_TRUE (peer.waitForPayloads (2, 60000)) << "two keep-alives: it stays after the first";
    ASSERT_EQ (peer.getPayloads()[0], PortHandlerRelay::keepAlive());
    EXPECT_FALSE (handler->hasEnded (0));

    // The next keep-alive is due within a second and has nobody to go to. The lost-connection time
    // is 600 seconds and the wait below only 60, so an end in that time can only come from the
    // failed keep-alive.
    connection.reset();
    EXPECT_TRUE (handler->hasEnded (60000)) << "long before the lost-connection time";
}

TEST_F (PortHandlerProcessTest, QuitsTheLostConnectionTimeAfterThePluginWentAway)
{
    // The other way round from the test before: a keep-alive is due only after a minute, so the
    // end seen within three seconds comes from the lost-connection time of 300 ms.
    auto handler = start ({ "--keep-alive-ms=60000", "--lost-connection-ms=300" });
    auto connection = connect (*handler);
    ASSERT_NE (connection, nullptr);
    EXPECT_TRUE (send (*connection, "init"));
    // Waits longer than the 300 ms on purpose, to show that this time does not run while the
    // plug-in is connected.
    EXPECT_FALSE (handler->hasEnded (500)) << "connected, it stays";

    connection.reset();
    EXPECT_TRUE (handler->hasEnded (3000));
}

namespace
{
    /** What each open descriptor of a process refers to, by number. */
    std::map<int, juce::String> openDescriptorsOf (pid_t process)
    {
        // Stays empty when the folder in /proc cannot be opened. For the calling process the map
        // also holds the descriptor opened here to read the listing.
        std::map<int, juce::String> targets;
        const auto folder = "/proc/" + juce::String (process) + "/fd";

        if (auto* listing = ::opendir (folder.toRawUTF8()))
        {
            while (const auto* entry = ::readdir (listing))
            {
                char target[512];
                // readlink writes no terminating zero, so the text is made from the length it
                // returns.
                const auto length = ::readlink ((folder + "/" + entry->d_name).toRawUTF8(), target, sizeof (target) - 1);

                // The entries "." and ".." are not descriptors, and a link that could not be read
                // gives a length of -1; both are left out.
                if (entry->d_name[0] != '.' && length > 0)
                    targets[juce::String (entry->d_name).getIntValue()] = juce::String::fromUTF8 (target, (int) length);
            }

            ::closedir (listing);
        }

        return targets;
    }

    /** A client of the handler's pipe that writes whatever bytes it is given. */
    int rawClientOf (const juce::File& pipePath)
    {
        sockaddr_un address;

        // The program needs a moment to make its pipe, so this tries for about two seconds. A path
        // that does not fit into a socket address ends the loop at once. The caller has to close
        // the descriptor it gets, and -1 means there was no connection.
        for (int attempt = 0; attempt < 200 && PipeConnection::makeAddress (pipePath, address); ++attempt)
        {
            const int s = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

            if (::connect (s, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0)
                return s;

            ::close (s);
            juce::Thread::sleep (10);
        }

        return -1;
    }

    /** True once the peer has closed its end, skipping whatever it still sends. */
    bool closesWithin (int socket, int milliseconds)
    {
        // Seconds and microseconds are given apart: 5000 ms becomes 5 and 0, and 300 ms would
        // become 0 and 300000. The time holds for each single wait, so it starts again after every
        // piece received.
        const timeval timeout { milliseconds / 1000, (milliseconds % 1000) * 1000 };
        setsockopt (socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof (timeout));
        char bytes[256];

        for (;;)
        {
            const auto received = ::recv (socket, bytes, sizeof (bytes), 0);

            // Zero means that the peer closed its end in an orderly way; -1 covers both a wait
            // that ran out and an error, and gives false.
            if (received <= 0)
                return received == 0;
        }
    }
}

TEST_F (PortHandlerProcessTest, GetsNoneOfTheHostsOpenDescriptors)
{
    // What a host may hold open without close-on-exec: a document, a socket pair, /dev/null.
    const auto document = home.getFolder().getChildFile ("host document");
    ASSERT_TRUE (document.replaceWithText ("the host's own"));
    int sockets[2];
    ASSERT_EQ (::socketpair (AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    const std::vector<int> hostDescriptors { ::open (document.getFullPathName().toRawUTF8(), O_RDONLY),
                                             sockets[0], sockets[1], ::open ("/dev/null", O_RDWR) };
    // Taken while the descriptors are open, so their targets can still be looked up by number
    // after they have been closed below.
    const auto host = openDescriptorsOf (::getpid());

    auto handler = start();
    ASSERT_NE (handler, nullptr);
    auto connection = connect (*handler);   // it is running once it serves its pipe
    ASSERT_NE (connection, nullptr);
    const auto child = openDescriptorsOf (handler->getProcessId());

    for (const int descriptor : hostDescriptors)
        ::close (descriptor);

    // The three standard descriptors must exist, and each must lead to /dev/null; a missing one
    // compares as an empty text and fails.
    for (const int standard : { 0, 1, 2 })
        EXPECT_EQ (child.count (standard) == 1 ? child.at (standard) : juce::String(), "/dev/null") << standard;

    // Descriptors are compared by what they refer to, since the child may have the same file under
    // another number. Numbers 0 to 2 are left out because the host's own /dev/null has the same
    // target as theirs.
    for (const auto& [number, target] : child)
        for (const int descriptor : hostDescriptors)
            EXPECT_FALSE (number > 2 && target == host.at (descriptor)) << number << " -> " << target;

    send (*connection, "quit");
    EXPECT_TRUE (handler->hasEnded (3000));
}

// The standalone program blocks the quit signals in every thread, to take them from its own
// loop; a host may block them too. The handler must still end on a plain kill.
TEST_F (PortHandlerProcessTest, EndsOnAQuitSignalWhatTheStarterBlocked)
{
    // A child process inherits the mask of blocked signals from the thread that starts it, and
    // running a new program does not reset it. Blocking both signals just around the start
    // recreates such a host, and the old mask is put back before anything can fail and leave the
    // test.
    sigset_t quitSignals, before;
    sigemptyset (&quitSignals);
    sigaddset (&quitSignals, SIGTERM);
    sigaddset (&quitSignals, SIGINT);
    ASSERT_EQ (::pthread_sigmask (SIG_BLOCK, &quitSignals, &before), 0);
    auto handler = start();
    ::pthread_sigmask (SIG_SETMASK, &before, nullptr);

    ASSERT_NE (handler, nullptr);
    auto connection = connect (*handler);   // it is running once it serves its pipe
    ASSERT_NE (connection, nullptr);

    // Sent only once the connection stands, so the signal meets the running handler and not the
    // child on its way to becoming it.
    ASSERT_EQ (::kill (handler->getProcessId(), SIGTERM), 0);
    EXPECT_TRUE (handler->hasEnded (10000)) << "the handler ignored SIGTERM";
}

TEST_F (PortHandlerProcessTest, EndsAConnectionWhoseFrameStopsHalfway)
{
    // The keep-alive is set out of the way at a minute, so the end of the process must follow from
    // the dropped frame and then 300 ms without a plug-in.
    auto handler = start ({ "--keep-alive-ms=60000", "--lost-connection-ms=300" });
    ASSERT_NE (handler, nullptr);
    const int client = rawClientOf (handler->getPipePath());
    ASSERT_GE (client, 0);

    // A header announcing 1000 bytes, 4 of them, and then silence.
    const juce::uint8 halfFrame[] { 0x2c, 0x9e, 0xb4, 0xf2, 0xe8, 0x03, 0x00, 0x00, 1, 2, 3, 4 };
    // The numbers are written least significant byte first, so e8 03 00 00 reads as 0x3e8, which
    // is 1000. With 4 bytes sent, 996 are still owed when the client falls silent.
    ASSERT_EQ (::send (client, halfFrame, sizeof (halfFrame), MSG_NOSIGNAL), (ssize_t) sizeof (halfFrame));

    EXPECT_TRUE (closesWithin (client, 5000)) << "the handler gave up on the frame";
    EXPECT_TRUE (handler->hasEnded (5000)) << "and then, its plug-in gone, on the connection";
    ::close (client);
}

//==============================================================================
struct InstallCase
{
    const char* what;
    bool exists, sameContent;
    mode_t mode;
    // Whether install has to put a new file in place, as opposed to leaving the existing one
    // alone.
    bool rewritten;
};

class PortHandlerInstall : public ::testing::TestWithParam<InstallCase>
{
protected:
    TemporaryHome home;
};

TEST_P (PortHandlerInstall, LeavesOnlyAnIntactOwnerOnlyCopy)
{
    const auto& c = GetParam();
    const auto embedded = PortHandlerProgram::embedded();
    const auto file = home.getFolder().getChildFile (PortHandlerProgram::fileName);
    const juce::String other ("#!/bin/sh\nexit 0\n");

    if (c.exists)
    {
        // Data and size have to be chosen by the same flag, since the script is not as long as the
        // program.
        file.replaceWithData (c.sameContent ? embedded.data : other.toRawUTF8(),
                              c.sameContent ? embedded.size : other.getNumBytesAsUTF8());
        ::chmod (file.getFullPathName().toRawUTF8(), c.mode);
    }

    // Stays all zero when there is no file, because stat then fails; the comparison below does not
    // look at it in that case.
    struct stat before {};
    ::stat (file.getFullPathName().toRawUTF8(), &before);

    ASSERT_TRUE (PortHandlerProgram::install (file, embedded).wasOk()) << c.what;

    struct stat after {};
    ::stat (file.getFullPathName().toRawUTF8(), &after);
    EXPECT_TRUE (PortHandlerProgram::isIntact (file, embedded)) << c.what;
    // The mask drops the file type and keeps the permissions together with the set-user, set-group
    // and sticky bits, so none of those may be set either.
    EXPECT_EQ (after.st_mode & 07777, (mode_t) 0700) << c.what;
    // Replacing the file gives it another inode number, while a copy left alone keeps its own. A
    // missing file always counts as rewritten.
    EXPECT_EQ (! c.exists || before.st_ino != after.st_ino, c.rewritten) << c.what;
}

// The same content is kept only with the mode 0700. With 0755, others could just read and run it,
// yet the copy is still replaced.
INSTANTIATE_TEST_SUITE_P (PortHandler, PortHandlerInstall, ::testing::Values (
    InstallCase { "missing",                             false, false, 0,    true },
    InstallCase { "other content",                       true,  false, 0700, true },
    InstallCase { "the same content",                    true,  true,  0700, false },
    InstallCase { "the same content, others may write",  true,  true,  0777, true },
    InstallCase { "the same content, others may read",   true,  true,  0755, true }));

TEST_F (PortHandlerProcessTest, TamperedProgramIsReplacedBeforeItIsStarted)
{
    const auto marker = home.getFolder().getChildFile ("tampered-program-ran");
    // The script leaves a file behind if it is ever run. It is executable and has the right
    // owner-only mode, so only its content gives it away.
    const auto script = "#!/bin/sh\ntouch '" + marker.getFullPathName() + "'\n";
    writeFile (program, script.toRawUTF8(), script.getNumBytesAsUTF8(), 0700);

    auto outcome = juce::Result::ok();
    auto route = PipeMidiRoute::startHandler (program, outcome);

    // A route comes back only if a working handler was started, which the script could not have
    // been: the program was replaced first, and the missing marker shows that the script never
    // ran.
    ASSERT_NE (route, nullptr) << outcome.getErrorMessage();
    EXPECT_TRUE (route->isConnected());
    EXPECT_TRUE (PortHandlerProgram::isIntact (program, PortHandlerProgram::embedded()));
    EXPECT_FALSE (marker.exists());
}

//==============================================================================
struct AccessCase
{
    const char* setting;
    bool throughTheHandler;
};

class PortHandlerAccessMode : public ::testing::TestWithParam<AccessCase>
{
protected:
    TemporaryHome home;
};

TEST_P (PortHandlerAccessMode, SettingChoosesTheRoute)
{
    const auto& c = GetParam();
    {
        // The inner block destroys the first processor before the second is built, so the second
        // one finds the setting in the saved file.
        PluginAudioProcessor first;
        first.settingsFile->setValue ("pluginMIDIPort", c.setting);
        first.settingsFile->saveIfNeeded();
    }

    PluginAudioProcessor processor;
    auto* pipe = dynamic_cast<PipeMidiRoute*> (&processor.getMidiRoute());

    EXPECT_EQ (pipe != nullptr, c.throughTheHandler) << c.setting;
    EXPECT_TRUE (pipe == nullptr || pipe->isConnected()) << c.setting;
    // The program is written to the data folder only when the handler is used; direct access
    // leaves no file behind.
    EXPECT_EQ (processor.dataFolder.getChildFile (PortHandlerProgram::fileName).exists(), c.throughTheHandler) << c.setting;
}

// The setting is matched with its case: "PipeConnection" with a capital P means direct access, as
// does a value that is not known.
INSTANTIATE_TEST_SUITE_P (PortHandler, PortHandlerAccessMode, ::testing::Values (
    AccessCase { "directAccess",   false },
    AccessCase { "PipeConnection", false },
    AccessCase { "childProcess",   false },
    AccessCase { "pipeConnection", true }));

//==============================================================================
struct UninstallableCase
{
    const char* what;
    // Spoils the place of the program after the data folder has been made and before the processor
    // under test starts.
    std::function<void (const juce::File& dataFolder, const juce::File& program)> damage;
    const char* reason;
};

class PortHandlerUninstallable : public ::testing::TestWithParam<UninstallableCase>
{
protected:
    ~PortHandlerUninstallable() override
    {
        // This body runs before the members are destroyed, so the folder is writable again by the
        // time the temporary home is cleared away.
        Dialogs::setResponder ({});
        ::chmod (dataFolder.getFullPathName().toRawUTF8(), S_IRWXU);
    }

    TemporaryHome home;
    juce::File dataFolder;
    std::vector<Dialogs::Request> shown;
};

TEST_P (PortHandlerUninstallable, FailsAtOnceToDirectAccessAndSaysWhy)
{
    const auto& c = GetParam();
    {
        PluginAudioProcessor first;
        first.settingsFile->setValue ("pluginMIDIPort", "pipeConnection");
        first.settingsFile->saveIfNeeded();
        // Kept in the fixture because the destructor needs the path after the test body has ended,
        // also when the test stops early.
        dataFolder = first.dataFolder;
    }

    const auto program = dataFolder.getChildFile (PortHandlerProgram::fileName);
    c.damage (dataFolder, program);

    // A user such as root can write in spite of the mode 0555, so the read-only case would prove
    // nothing there. The case with a folder in the program's place does not depend on permissions
    // and is never skipped.
    if (program.getParentDirectory().hasWriteAccess() && ! program.isDirectory())
        GTEST_SKIP() << c.what << ": this user may write anywhere";

    PluginAudioProcessor processor;
    // The processor is already on direct access when its constructor returns, without a further
    // call or wait.
    EXPECT_NE (dynamic_cast<JuceMidiRoute*> (&processor.getMidiRoute()), nullptr) << c.what;

    // The warning waits for an editor to show it in.
    struct RecordingEditor : ProcessorEditorListener
    {
        // Refers to the fixture's list, so the warnings can be checked apart from the editor that
        // received them.
        std::vector<Dialogs::Request>& shown;
        explicit RecordingEditor (std::vector<Dialogs::Request>& s) : shown (s) {}
        void instrumentActivity() override {}
        void refreshPagesSoon (int) override {}
        void sequenceReceived() override {}
        void portsChanged() override {}
        void showPortWarning (const juce::String& title, const juce::String& text) override  { shown.push_back ({ Dialogs::Kind::message, title, text }); }
    } editor { shown };

    EXPECT_TRUE (shown.empty());
    // Setting the listener delivers the waiting warning within the call, so it is in the list on
    // the next line. The listener is taken away again because the editor, declared after the
    // processor, is destroyed before it.
    processor.setEditorListener (&editor);
    processor.setEditorListener (nullptr);

    // Exactly one, so the warning is neither lost while no editor is there nor shown twice.
    ASSERT_EQ (shown.size(), 1u) << c.what;
    EXPECT_EQ (shown[0].title, "Drel Quillatern 52 : Could not connect to MidiPortHandler !");
    // The text names the full path of the program and gives the reason on the line after it.
    EXPECT_TRUE (shown[0].text.contains (program.getFullPathName() + "\n" + c.reason)) << shown[0].text;
    EXPECT_TRUE (shown[0].text.contains ("opened directly")) << shown[0].text;
}

// Each reason is the exact wording expected for its damage, so a general message about a failed
// installation would not pass.
INSTANTIATE_TEST_SUITE_P (PortHandler, PortHandlerUninstallable, ::testing::Values (
    UninstallableCase { "a folder where the program should be",
                        [] (const juce::File&, const juce::File& program) { program.getChildFile ("inside").create(); },
                        "could not be installed: a folder stands in its place" },
    UninstallableCase { "a read-only data folder",
                        [] (const juce::File& folder, const juce::File&) { ::chmod (folder.getFullPathName().toRawUTF8(), 0555); },
                        "could not be installed: its folder is read-only" }));
