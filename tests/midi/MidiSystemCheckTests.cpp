/*
 * Checks, on Linux and BSD, how a MIDI route and its system check behave when the device they look
 * for is missing, turns up later or is not needed at all. The fixture makes a collecting logger
 * JUCE's current logger for the length of a test, so the reports can be counted, and a temporary
 * path plays the folder of the device. The first test also points the process's standard error at
 * a file to show that nothing is printed there.
 */
#include <gtest/gtest.h>
#include "JuceMidiRoute.h"
#include "MidiSystemCheck.h"

#if JUCE_LINUX || JUCE_BSD
 #include <fcntl.h>
 #include <unistd.h>

namespace
{
    struct CollectingLogger final : juce::Logger
    {
        void logMessage (const juce::String& message) override   { messages.add (message); }
        juce::StringArray messages;
    };

    /** What the process writes to its standard error while the function runs. */
    juce::String standardErrorOf (const std::function<void()>& function)
    {
        juce::TemporaryFile capture;
        capture.getFile().create();
        // Text buffered earlier goes to the real standard error first, so it cannot turn up in the
        // capture; the flush after the call does the same for the function's own output before the
        // descriptor is put back.
        std::fflush (stderr);
        const int saved = ::dup (STDERR_FILENO);
        const int file = ::open (capture.getFile().getFullPathName().toRawUTF8(), O_WRONLY);
        ::dup2 (file, STDERR_FILENO);
        function();
        std::fflush (stderr);
        ::dup2 (saved, STDERR_FILENO);
        ::close (file);
        ::close (saved);
        return capture.getFile().loadFileAsString();
    }

    struct MidiSystemCheckTest : ::testing::Test
    {
        MidiSystemCheckTest()    { juce::Logger::setCurrentLogger (&logger); }
        ~MidiSystemCheckTest()   { juce::Logger::setCurrentLogger (nullptr); }

        CollectingLogger logger;
        juce::TemporaryFile folder;
    };
}

TEST_F (MidiSystemCheckTest, AMissingMidiSystemIsReportedOnceAndTheTerminalStaysQuiet)
{
    MidiSystemCheck check (folder.getFile().getChildFile ("seq"));
    JuceMidiRoute route (check);

    const auto printed = standardErrorOf ([&route]
    {
        for (int scan = 0; scan < 3; ++scan)
        {
            EXPECT_TRUE (route.getInputNames().isEmpty());
            EXPECT_TRUE (route.getOutputNames().isEmpty());
            EXPECT_FALSE (route.openInput (MidiRoute::Input::instrument, 0));
            EXPECT_FALSE (route.openOutput (0));
        }
    });

    EXPECT_EQ (printed, juce::String());
    ASSERT_EQ (logger.messages.size(), 1);
    EXPECT_TRUE (logger.messages[0].contains (folder.getFile().getChildFile ("seq").getFullPathName()));
}

TEST_F (MidiSystemCheckTest, ADeviceThatIsThereOrAppearsLaterIsUsed)
{
    const auto device = folder.getFile().getChildFile ("seq");
    MidiSystemCheck check (device);
    EXPECT_FALSE (check.isAvailable());

    // The temporary file has only chosen a name so far, so the folder has to be made before the
    // device can exist in it.
    ASSERT_TRUE (folder.getFile().createDirectory());
    ASSERT_TRUE (device.create());
    EXPECT_TRUE (check.isAvailable());
    EXPECT_EQ (logger.messages.size(), 1);
}

TEST_F (MidiSystemCheckTest, APlatformWithoutSuchDeviceAlwaysHasItsMidiSystem)
{
    MidiSystemCheck check { juce::File() };
    EXPECT_TRUE (check.isAvailable());
    EXPECT_TRUE (logger.messages.isEmpty());
}
#endif
