#include "MidiMessageRing.h"

namespace
{
    constexpr int headerSize = (int) sizeof (int) + 1;
}

MidiMessageRing::MidiMessageRing (int capacityBytes)
    : fifo (capacityBytes), ring (new juce::uint8[(size_t) capacityBytes])
{
    message.reserve (1024);
}

bool MidiMessageRing::push (juce::uint8 tag, const void* data, int size) noexcept
{
    if (size <= 0)
        return false;

    const juce::SpinLock::ScopedLockType lock (producerLock);
    const int needed = headerSize + size;

    if (fifo.getFreeSpace() < needed)
        return false;

    // One write for header and bytes, so the consumer never sees a length without its bytes.
    const auto scope = fifo.write (needed);
    copyIn (scope, 0, &size, (int) sizeof (int));
    copyIn (scope, (int) sizeof (int), &tag, 1);
    copyIn (scope, headerSize, data, size);
    return true;
}

void MidiMessageRing::copyIn (const juce::AbstractFifo::ScopedWrite& scope, int offset,
                              const void* source, int count) noexcept
{
    const auto* bytes = static_cast<const juce::uint8*> (source);

    // The part that falls into the first block, then the rest into the second.
    const int inFirst = juce::jlimit (0, count, scope.blockSize1 - offset);

    if (inFirst > 0)
        std::memcpy (ring.get() + scope.startIndex1 + offset, bytes, (size_t) inFirst);

    if (count > inFirst)
        std::memcpy (ring.get() + scope.startIndex2 + juce::jmax (0, offset - scope.blockSize1),
                     bytes + inFirst, (size_t) (count - inFirst));
}

void MidiMessageRing::copyOut (void* destination, int size)
{
    const auto scope = fifo.read (size);
    auto* bytes = static_cast<juce::uint8*> (destination);

    if (scope.blockSize1 > 0)
        std::memcpy (bytes, ring.get() + scope.startIndex1, (size_t) scope.blockSize1);

    if (scope.blockSize2 > 0)
        std::memcpy (bytes + scope.blockSize1, ring.get() + scope.startIndex2, (size_t) scope.blockSize2);
}

void MidiMessageRing::drain (const Consumer& consumer)
{
    const std::lock_guard<std::mutex> lock (consumerLock);

    // Only what is queued now: a producer that keeps up its pace must not hold the caller forever.
    for (int left = fifo.getNumReady(); left >= headerSize;)
    {
        int size = 0;
        juce::uint8 tag = 0;
        copyOut (&size, (int) sizeof (int));
        copyOut (&tag, 1);
        message.resize ((size_t) size);
        copyOut (message.data(), size);
        left -= headerSize + size;
        consumer (tag, message.data(), size);
    }
}
