/*
 * Carries framed payloads over a local stream socket, with writes made on the callers' threads and
 * reads on a thread of its own. A write builds the whole frame first, then sends it under the
 * write mutex; run() takes in one frame after another and passes the non-empty ones to the
 * listener. Either side gives up through breakConnection(), which shuts the socket down in both
 * directions and so ends the other side's waiting too. The descriptor itself stays open until the
 * destructor has joined the reading thread.
 */
#include "PipeConnection.h"
#include <poll.h>
#include <sys/socket.h>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace
{
    // A peer that stops reading must not hold a writer (the audio thread among them) for long.
    constexpr int writeTimeoutSeconds = 2;

    // Lowest byte first, whatever the machine's own order: a length of 300 (0x12c) becomes 2c 01
    // 00 00.
    void putLittleEndian (juce::uint8* destination, juce::uint32 value) noexcept
    {
        for (int i = 0; i < 4; ++i)
            destination[i] = (juce::uint8) (value >> (8 * i));
    }
}

PipeConnection::PipeConnection (int connectedSocket, Listener& l)
    : Thread ("Port handler pipe"), socket (connectedSocket), listener (l)
{
    const timeval timeout { writeTimeoutSeconds, 0 };
    // A write that can move no bytes for this long fails, and send() then ends the connection.
    setsockopt (socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof (timeout));
    startThread();
}

PipeConnection::~PipeConnection()
{
    closing = true;
    // The shutdown wakes a reading thread blocked in recv without a deadline; otherwise the
    // unlimited wait below might not return.
    breakConnection();
    // Joined before the close, so the thread cannot read from a descriptor number the system has
    // since given to something else.
    stopThread (-1);
    ::close (socket);
}

bool PipeConnection::makeAddress (const juce::File& socketPath, sockaddr_un& address)
{
    const auto path = socketPath.getFullPathName();
    const auto length = path.getNumBytesAsUTF8();

    // A length equal to the array is too long as well, because one zero byte must remain after the
    // path to end it.
    if (length == 0 || length >= sizeof (address.sun_path))
        return false;

    std::memset (&address, 0, sizeof (address));
    address.sun_family = AF_UNIX;
    std::memcpy (address.sun_path, path.toRawUTF8(), length);
    return true;
}

std::unique_ptr<PipeConnection> PipeConnection::connectTo (const juce::File& socketPath, Listener& listener)
{
    sockaddr_un address;

    if (! makeAddress (socketPath, address))
        return nullptr;

    const int s = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (s < 0)
        return nullptr;

    if (::connect (s, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
    {
        ::close (s);
        return nullptr;
    }

    return std::make_unique<PipeConnection> (s, listener);
}

bool PipeConnection::send (const juce::MemoryBlock& payload)
{
    if (payload.isEmpty() || payload.getSize() > maxPayloadSize)
        return false;

    juce::HeapBlock<juce::uint8> frame (payload.getSize() + 8);
    putLittleEndian (frame, headerNumber);
    putLittleEndian (frame + 4, (juce::uint32) payload.getSize());
    std::memcpy (frame + 8, payload.getData(), payload.getSize());

    const std::lock_guard<std::mutex> lock (writeMutex);

    if (! connected)
        return false;

    if (writeExactly (frame, payload.getSize() + 8))
        return true;

    // Part of a frame may be on its way: nothing after it could be read correctly.
    breakConnection();
    return false;
}

bool PipeConnection::writeExactly (const void* source, size_t size)
{
    auto* bytes = static_cast<const char*> (source);

    while (size > 0)
    {
        // MSG_NOSIGNAL turns a vanished peer into an error here; otherwise SIGPIPE could end the
        // host's process.
        const auto written = ::send (socket, bytes, size, MSG_NOSIGNAL);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return false;

        bytes += written;
        size -= (size_t) written;
    }

    return true;
}

bool PipeConnection::waitUntilReadable (Deadline deadline)
{
    if (deadline == Deadline::max())
        return true;

    for (;;)
    {
        // Worked out anew on each round, so interrupted polls do not stretch the deadline; less
        // than a whole millisecond counts as none left.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());

        if (left.count() <= 0)
            return false;

        pollfd readable { socket, POLLIN, 0 };
        const int ready = ::poll (&readable, 1, (int) left.count());

        if (ready > 0)
            return true;

        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool PipeConnection::readExactly (void* destination, size_t size, Deadline deadline)
{
    auto* bytes = static_cast<char*> (destination);

    while (size > 0)
    {
        if (! waitUntilReadable (deadline))
            return false;

        const auto received = ::recv (socket, bytes, size, 0);

        if (received < 0 && errno == EINTR)
            continue;

        if (received <= 0)
            return false;

        bytes += received;
        size -= (size_t) received;
    }

    return true;
}

bool PipeConnection::readFrame (juce::MemoryBlock& payload)
{
    juce::uint8 header[8];

    // Waiting for a frame to begin takes as long as it takes; once it has, it must come whole.
    if (! readExactly (header, 1, Deadline::max()))
        return false;

    // One deadline covers the rest of the header and the payload together, so a peer sending
    // single bytes cannot renew it.
    const auto deadline = std::chrono::steady_clock::now() + frameDeadline;

    if (! readExactly (header + 1, sizeof (header) - 1, deadline)
        || juce::ByteOrder::littleEndianInt (header) != headerNumber)
        return false;

    const auto size = juce::ByteOrder::littleEndianInt (header + 4);

    if (size > maxPayloadSize)
        return false;

    payload.setSize (size);
    return size == 0 || readExactly (payload.getData(), size, deadline);
}

void PipeConnection::run()
{
    juce::MemoryBlock payload;

    while (! threadShouldExit() && readFrame (payload))
        if (! payload.isEmpty() && ! closing)
            listener.messageReceived (payload);

    // Done before the listener is told, so isConnected() is already false when connectionLost()
    // runs.
    breakConnection();

    if (! closing)
        listener.connectionLost();
}

void PipeConnection::breakConnection() noexcept
{
    connected = false;
    ::shutdown (socket, SHUT_RDWR);
}
