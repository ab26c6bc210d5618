#pragma once

#include <juce_core/juce_core.h>
#include <sys/un.h>
#include <atomic>
#include <chrono>
#include <mutex>

/** One end of the two-way pipe between a plug-in instance and its port handler: a local
    stream socket carrying frames of a header number, a payload length (both unsigned
    32-bit little-endian) and the payload. A frame is written whole or the write fails.
    A frame with another header number, a length above the cap, a payload cut short or a
    frame that has not arrived whole a second after its first byte ends the connection (a
    byte stream cannot find its next frame again, and a peer that stopped halfway would
    otherwise have whatever comes next read as the rest of its frame); a length of 0
    delivers nothing. No more than the cap is ever allocated for what a peer announces. */
class PipeConnection : private juce::Thread
{
public:
    static constexpr juce::uint32 headerNumber = 0xf2b49e2c;
    /** A whole bank dump (203800 bytes) with room to spare. */
    static constexpr juce::uint32 maxPayloadSize = 256 * 1024;
    /** Plenty for the largest frame on a local socket; between frames a peer may be silent. */
    static constexpr std::chrono::milliseconds frameDeadline { 1000 };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** On the reading thread, one payload at a time, in the order they arrived. */
        virtual void messageReceived (const juce::MemoryBlock& payload) = 0;
        /** On the reading thread, once, when the peer has gone or broke the framing. */
        virtual void connectionLost() = 0;
    };

    /** Takes over a connected stream socket and starts reading from it. */
    PipeConnection (int connectedSocket, Listener& listener);
    /** Closes the socket; the listener hears nothing more once this has begun. */
    ~PipeConnection() override;

    /** Connects to whoever listens at this path; null when nobody does. */
    static std::unique_ptr<PipeConnection> connectTo (const juce::File& socketPath, Listener& listener);

    /** Fills the address for a path; false when the path is too long for a local socket. */
    static bool makeAddress (const juce::File& socketPath, sockaddr_un& address);

    /** Writes one frame; concurrent callers are serialised. False (and the connection is
        over) when it could not be written whole. */
    bool send (const juce::MemoryBlock& payload);

    bool isConnected() const noexcept   { return connected; }

private:
    void run() override;
    bool readFrame (juce::MemoryBlock& payload);
    using Deadline = std::chrono::steady_clock::time_point;
    bool readExactly (void* destination, size_t size, Deadline deadline);
    bool waitUntilReadable (Deadline deadline);
    bool writeExactly (const void* source, size_t size);
    void breakConnection() noexcept;

    const int socket;
    Listener& listener;
    std::atomic<bool> connected { true }, closing { false };
    std::mutex writeMutex;

    JUCE_DECLARE_NON_COPYABLE (PipeConnection)
};
