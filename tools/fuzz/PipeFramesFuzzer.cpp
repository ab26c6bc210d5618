// Feeds arbitrary bytes, as the port handler would write them, into the plug-in's end of
// the pipe: the frame reader (header, size, deadline) and the payloads it hands on, read
// as the port-handler client reads them (text replies such as "numBytesSoFar::" and MIDI).
// Built with -DQLN52_FUZZ=ON (clang); see README.md for the command that runs it.
//
// Each input is written into a fresh connected socket pair and the writing end closed, so
// the reader sees the bytes and then the end of the connection.

#include <juce_audio_basics/juce_audio_basics.h>
#include <cstdint>
#include <sys/socket.h>
#include <unistd.h>
#include "PipeConnection.h"
#include "PipeMessage.h"

namespace
{
    /** What the client does with a payload before it reaches its route: kind, text, MIDI. */
    struct ClientIntake final : PipeConnection::Listener
    {
        void messageReceived (const juce::MemoryBlock& payload) override
        {
            if (PipeMessage::hasKind (payload, PipeMessageKind::text))
            {
                const auto text = PipeMessage::textOf (payload);
                text.fromFirstOccurrenceOf ("numBytesSoFar::", false, false).getIntValue();
                juce::StringArray::fromTokens (text, "::", {});
            }
            else if (PipeMessage::carriesMidi (payload))
            {
                PipeMessage::midiOf (payload).getDescription();
            }
        }

        void connectionLost() override   { lost.signal(); }

        juce::WaitableEvent lost;
    };
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    int ends[2];

    if (::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return 0;

    ClientIntake intake;
    {
        PipeConnection connection (ends[0], intake);

        for (size_t written = 0; written < size;)
        {
            const auto done = ::write (ends[1], data + written, size - written);

            if (done <= 0)
                break;

            written += (size_t) done;
        }

        ::close (ends[1]);
        intake.lost.wait (5000);   // the reader has seen everything, up to the end
    }

    return 0;
}
