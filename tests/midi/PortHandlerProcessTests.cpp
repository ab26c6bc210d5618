#include <gtest/gtest.h>
#include <sys/stat.h>
#include "PipeMidiRoute.h"
#include "PluginProcessor.h"
#include "PortHandlerProcess.h"
#include "PortHandlerProgram.h"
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
            return PortHandlerProcess::start (program, PortHandlerProgram::embedded(), arguments);
        }

        /** Connects the way the plug-in does: the program needs a moment to make its pipe. */
        std::unique_ptr<PipeConnection> connect (PortHandlerProcess& handler)
        {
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
            file.getParentDirectory().createDirectory();
            ASSERT_TRUE (file.replaceWithData (data, size));
            ::chmod (file.getFullPathName().toRawUTF8(), mode);
        }

        TemporaryHome home;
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
    EXPECT_TRUE (send (*connection, "openMidiOut::Quillatern 52"));
    EXPECT_EQ (peer.nextText(), "openMidiOut-FAIL");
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
    EXPECT_TRUE (send (*connection, "openMidiIn::None::2"));
    ASSERT_EQ (peer.nextText(), "openMidiIn-OK");

    RecordingPipePeer intruder;
    EXPECT_EQ (PipeConnection::connectTo (handler->getPipePath(), intruder), nullptr);
    EXPECT_FALSE (handler->getPipePath().exists()) << "the pipe's name is gone once the plug-in is connected";
    send (*connection, "quit");
}

TEST_F (PortHandlerProcessTest, QuitsAtTheFirstKeepAliveWhenNobodyConnects)
{
    auto handler = start ({ "--keep-alive-ms=200" });
    ASSERT_NE (handler, nullptr);
    EXPECT_TRUE (handler->hasEnded (3000));
}

TEST_F (PortHandlerProcessTest, KeepsAliveWhileConnectedAndQuitsWhenAKeepAliveFails)
{
    auto handler = start ({ "--keep-alive-ms=100", "--lost-connection-ms=60000" });
    auto connection = connect (*handler);
    ASSERT_NE (connection, nullptr);

    ASSERT_TRUE (peer.waitForPayloads (3, 3000));
    EXPECT_EQ (peer.getPayloads()[0], PortHandlerRelay::keepAlive());
    EXPECT_FALSE (handler->hasEnded (0));

    connection.reset();
    EXPECT_TRUE (handler->hasEnded (3000)) << "long before the lost-connection time";
}

TEST_F (PortHandlerProcessTest, QuitsTheLostConnectionTimeAfterThePluginWentAway)
{
    auto handler = start ({ "--keep-alive-ms=60000", "--lost-connection-ms=300" });
    auto connection = connect (*handler);
    ASSERT_NE (connection, nullptr);
    EXPECT_TRUE (send (*connection, "init"));
    EXPECT_FALSE (handler->hasEnded (500)) << "connected, it stays";

    connection.reset();
    EXPECT_TRUE (handler->hasEnded (3000));
}

//==============================================================================
struct InstallCase
{
    const char* what;
    bool exists, sameContent;
    mode_t mode;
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
        file.replaceWithData (c.sameContent ? embedded.data : other.toRawUTF8(),
                              c.sameContent ? embedded.size : other.getNumBytesAsUTF8());
        ::chmod (file.getFullPathName().toRawUTF8(), c.mode);
    }

    struct stat before {};
    ::stat (file.getFullPathName().toRawUTF8(), &before);

    ASSERT_TRUE (PortHandlerProgram::install (file, embedded)) << c.what;

    struct stat after {};
    ::stat (file.getFullPathName().toRawUTF8(), &after);
    EXPECT_TRUE (PortHandlerProgram::isIntact (file, embedded)) << c.what;
    EXPECT_EQ (after.st_mode & 07777, (mode_t) 0700) << c.what;
    EXPECT_EQ (! c.exists || before.st_ino != after.st_ino, c.rewritten) << c.what;
}

INSTANTIATE_TEST_SUITE_P (PortHandler, PortHandlerInstall, ::testing::Values (
    InstallCase { "missing",                             false, false, 0,    true },
    InstallCase { "other content",                       true,  false, 0700, true },
    InstallCase { "the same content",                    true,  true,  0700, false },
    InstallCase { "the same content, others may write",  true,  true,  0777, true },
    InstallCase { "the same content, others may read",   true,  true,  0755, true }));

TEST_F (PortHandlerProcessTest, TamperedProgramIsReplacedBeforeItIsStarted)
{
    const auto marker = home.getFolder().getChildFile ("tampered-program-ran");
    const auto script = "#!/bin/sh\ntouch '" + marker.getFullPathName() + "'\n";
    writeFile (program, script.toRawUTF8(), script.getNumBytesAsUTF8(), 0700);

    auto route = PipeMidiRoute::startHandler (program);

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
        PluginAudioProcessor first;
        first.settingsFile->setValue ("pluginMIDIPort", c.setting);
        first.settingsFile->saveIfNeeded();
    }

    PluginAudioProcessor processor;
    auto* pipe = dynamic_cast<PipeMidiRoute*> (&processor.getMidiRoute());

    EXPECT_EQ (pipe != nullptr, c.throughTheHandler) << c.setting;
    EXPECT_TRUE (pipe == nullptr || pipe->isConnected()) << c.setting;
    EXPECT_EQ (processor.dataFolder.getChildFile (PortHandlerProgram::fileName).exists(), c.throughTheHandler) << c.setting;
}

INSTANTIATE_TEST_SUITE_P (PortHandler, PortHandlerAccessMode, ::testing::Values (
    AccessCase { "directAccess",   false },
    AccessCase { "PipeConnection", false },
    AccessCase { "childProcess",   false },
    AccessCase { "pipeConnection", true }));
