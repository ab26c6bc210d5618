/*
 * Tests the framing of the local socket between plug-in and port handler: a header number, a
 * payload length and the payload. ConnectedPair joins two real connections to see frames arrive
 * whole and in order, while RawPeer keeps one end as a plain descriptor, so that a test can write
 * broken, empty or partial frames. Incoming payloads and the loss of a connection end up in a
 * RecordingPipePeer, which the tests wait on because reading goes on while they run.
 */
#include <gtest/gtest.h>
#include <array>
#include <sys/socket.h>
#include <unistd.h>
#include "PipeConnection.h"
#include "RecordingPipePeer.h"

namespace
{
    /** A pipe connection on one end of a local socket, and the raw other end. */
    struct RawPeer
    {
        RawPeer()
        {
            int ends[2];
            EXPECT_EQ (::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
            connection = std::make_unique<PipeConnection> (ends[0], recorder);
            raw = ends[1];
        }

        ~RawPeer()
        {
            // The connection is ended before the raw end is closed, so closing it is not reported
            // to the recorder as a loss.
            connection.reset();
            ::close (raw);
        }

        void write (const juce::MemoryBlock& bytes)
        {
            EXPECT_EQ (::send (raw, bytes.getData(), bytes.getSize(), MSG_NOSIGNAL), (ssize_t) bytes.getSize());
        }

        RecordingPipePeer recorder;
        std::unique_ptr<PipeConnection> connection;
        int raw = -1;
    };

    /** Two pipe connections on the two ends of one local socket. */
    struct ConnectedPair
    {
        // Hands the two ends on to the private constructor, because both connections need theirs
        // in the initialiser list and one socketpair call makes both.
        ConnectedPair() : ConnectedPair (socketPair()) {}

        // The recorders are declared before the connections that report to them, so they are built
        // first and destroyed last.
        RecordingPipePeer atA, atB;
        PipeConnection a, b;

    private:
        explicit ConnectedPair (std::array<int, 2> ends) : a (ends[0], atA), b (ends[1], atB) {}

        static std::array<int, 2> socketPair()
        {
            std::array<int, 2> ends {};
            EXPECT_EQ (::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()), 0);
            return ends;
        }
    };

    juce::MemoryBlock frame (juce::uint32 header, juce::uint32 length, const juce::MemoryBlock& payload)
    {
        juce::MemoryBlock bytes;

        // Both numbers go out least significant byte first, whatever the machine's own order: a
        // length of 1000, 0x3e8, becomes e8 03 00 00. The length is given apart from the payload,
        // so that a test can announce more than it sends.
        for (auto value : { header, length })
            for (int shift = 0; shift < 32; shift += 8)
            {
                const auto byte = (juce::uint8) (value >> shift);
                bytes.append (&byte, 1);
            }

        bytes.append (payload.getData(), payload.getSize());
        return bytes;
    }

    juce::MemoryBlock filled (size_t size)
    {
        juce::MemoryBlock block (size);

        // The bytes run 0, 7, 14 and so on modulo 256, so a lost or shifted piece is likely to
        // show where a block of equal bytes would hide it.
        for (size_t i = 0; i < size; ++i)
            block[i] = (char) (i * 7);

        return block;
    }

    const auto hello = PipeMessage::text ("hello");
}

TEST (PortHandlerPipe, BankDumpTravelsWholeBothWays)
{
    ConnectedPair pair;
    auto dump = filled (203800);
    // The first byte of a payload is its kind, so this makes the block a MIDI message.
    dump[0] = (char) PipeMessageKind::midi;

    EXPECT_TRUE (pair.a.send (dump));
    EXPECT_TRUE (pair.b.send (dump));
    EXPECT_TRUE (pair.a.send (hello));

    ASSERT_TRUE (pair.atB.waitForPayloads (2, 5000));
    EXPECT_EQ (pair.atB.getPayloads()[0], dump);
    EXPECT_EQ (pair.atB.getPayloads()[1], hello) << "frames arrive in the order they were written";
    ASSERT_TRUE (pair.atA.waitForPayloads (1, 5000));
    EXPECT_EQ (pair.atA.getPayloads()[0], dump);
}

TEST (PortHandlerPipe, RefusesToWritePayloadsAboveTheCap)
{
    ConnectedPair pair;
    EXPECT_FALSE (pair.a.send (filled (PipeConnection::maxPayloadSize + 1)));
    // The refusal comes before anything is written, so the stream is still in step and a payload
    // of exactly the cap goes through next.
    EXPECT_TRUE (pair.a.isConnected());
    EXPECT_TRUE (pair.a.send (filled (PipeConnection::maxPayloadSize)));
    EXPECT_TRUE (pair.atB.waitForPayloads (1, 5000));
}

struct BrokenFrameCase
{
    const char* what;
    juce::uint32 header, length;
    size_t payloadBytesSent;
};

class PortHandlerPipeBrokenFrames : public ::testing::TestWithParam<BrokenFrameCase> {};

TEST_P (PortHandlerPipeBrokenFrames, EndTheConnectionWithoutDeliveringAnything)
{
    const auto& c = GetParam();
    RawPeer peer;
    // One write for both frames: the connection may close its end as soon as it has read
    // the broken one, and a second write would then fail on its own.
    auto bytes = frame (c.header, c.length, filled (c.payloadBytesSent));
    const auto good = frame (PipeConnection::headerNumber, (juce::uint32) hello.getSize(), hello);
    bytes.append (good.getData(), good.getSize());
    peer.write (bytes);

    // Ending the writing side tells the reader that the missing bytes will not come, so the loss
    // is seen at once and not only at the frame's deadline. With the full payload sent, the wrong
    // header number alone has to end the connection.
    if (c.payloadBytesSent < c.length)
        ::shutdown (peer.raw, SHUT_WR);

    EXPECT_TRUE (peer.recorder.waitUntilLost (5000)) << c.what;
    EXPECT_FALSE (peer.connection->isConnected());

    EXPECT_TRUE (peer.recorder.getPayloads().empty()) << c.what << ": not even the good frame after it";
}

INSTANTIATE_TEST_SUITE_P (PortHandler, PortHandlerPipeBrokenFrames, ::testing::Values (
    BrokenFrameCase { "another header number", 0xf2b49e2d, 5, 5 },
    BrokenFrameCase { "a length above the cap", PipeConnection::headerNumber, PipeConnection::maxPayloadSize + 1, 16 },
    BrokenFrameCase { "a payload cut short", PipeConnection::headerNumber, 100000, 50000 }));

TEST (PortHandlerPipe, EmptyFramesDeliverNothingAndTheConnectionGoesOn)
{
    RawPeer peer;
    // A length of zero is a complete frame of eight bytes; the reader must start on the next
    // header straight after it.
    peer.write (frame (PipeConnection::headerNumber, 0, {}));
    peer.write (frame (PipeConnection::headerNumber, (juce::uint32) hello.getSize(), hello));

    EXPECT_EQ (peer.recorder.nextText(), "hello");
    EXPECT_EQ (peer.recorder.getPayloads().size(), 1u);
    EXPECT_TRUE (peer.connection->isConnected());
}

TEST (PortHandlerPipe, WritingAfterThePeerHasGoneFailsQuietly)
{
    RawPeer peer;
    ::close (peer.raw);
    peer.raw = ::dup (0);   // keeps the destructor's close harmless

    EXPECT_TRUE (peer.recorder.waitUntilLost (5000));
    EXPECT_FALSE (peer.connection->send (hello)) << "no signal ends the process, the write just fails";
}

TEST (PortHandlerPipe, FrameThatStopsHalfwayEndsTheConnectionAtItsDeadline)
{
    RawPeer peer;
    const auto quit = PipeMessage::text ("quit");
    const auto started = juce::Time::getMillisecondCounter();
    peer.write (frame (PipeConnection::headerNumber, 1000, filled (4)));

    ASSERT_TRUE (peer.recorder.waitUntilLost (5000)) << "the rest of the frame never came";
    // 50 ms are allowed for the difference between this clock, started before the write, and the
    // one that times the frame.
    EXPECT_GE (juce::Time::getMillisecondCounter() - started, (juce::uint32) PipeConnection::frameDeadline.count() - 50);

    // What the peer sends later is not taken for the rest of the broken frame.
    ::send (peer.raw, quit.getData(), quit.getSize(), MSG_NOSIGNAL);
    EXPECT_TRUE (peer.recorder.getPayloads().empty());
}

TEST (PortHandlerPipe, SilenceBetweenFramesAndAFrameSentInPiecesAreFine)
{
    RawPeer peer;
    const auto whole = frame (PipeConnection::headerNumber, (juce::uint32) hello.getSize(), hello);
    // Longer than a frame may take, to show that the deadline counts from the start of a frame and
    // not from the last one.
    juce::Thread::sleep ((int) PipeConnection::frameDeadline.count() + 200);
    EXPECT_TRUE (peer.connection->isConnected()) << "no frame had begun";

    // Three bytes cut the four-byte header number itself, so the reader has to keep a partial
    // header until the rest comes.
    peer.write ({ whole.getData(), 3 });
    juce::Thread::sleep (300);
    peer.write ({ static_cast<const char*> (whole.getData()) + 3, whole.getSize() - 3 });

    EXPECT_EQ (peer.recorder.nextText(), "hello");
    EXPECT_TRUE (peer.connection->isConnected());
}
