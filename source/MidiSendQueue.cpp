/*
 * Queues messages as length-prefixed records in a byte ring and delivers them to the sender one at
 * a time. push() runs on the producers' threads under a spin lock; flush(), called by the timer or
 * directly, reads the records back under a separate mutex, so a slow sender does not hold up a
 * push.
 */
#include "MidiSendQueue.h"

MidiSendQueue::MidiSendQueue (Sender s, int capacityBytes)
    : sender (std::move (s)), fifo (capacityBytes), ring ((size_t) capacityBytes)
{
    message.reserve (1024);
    startTimer (2);
}

MidiSendQueue::~MidiSendQueue()
{
    // The timer has to stop before the members go, since its callback uses them and the base class
    // is destroyed after them.
    stop();
}

void MidiSendQueue::stop()
{
    stopTimer();
}

bool MidiSendQueue::push (const void* data, int size) noexcept
{
    if (size <= 0)
        return false;

    const juce::SpinLock::ScopedLockType lock (producerLock);
    // A 3-byte message takes 7 bytes with a 4-byte int.
    const int needed = (int) sizeof (int) + size;

    if (fifo.getFreeSpace() < needed)
        return false;

    // One write for length and bytes, so the sender never sees a length without its bytes.
    const auto scope = fifo.write (needed);
    copyIntoRing (scope.startIndex1, scope.blockSize1, scope.startIndex2, 0, &size, (int) sizeof (int));
    copyIntoRing (scope.startIndex1, scope.blockSize1, scope.startIndex2, (int) sizeof (int), data, size);
    return true;
}

void MidiSendQueue::copyIntoRing (int start1, int size1, int start2, int offset, const void* source, int count) noexcept
{
    const auto* bytes = static_cast<const juce::uint8*> (source);

    for (int i = 0; i < count; ++i)
    {
        const int position = offset + i;
        // The free space may wrap round the ring's end. With start1 1020, size1 4 and start2 0,
        // position 3 lands at 1023 and position 5 at 1.
        ring[(size_t) (position < size1 ? start1 + position : start2 + position - size1)] = bytes[i];
    }
}

void MidiSendQueue::read (void* destination, int size)
{
    const auto scope = fifo.read (size);
    auto* bytes = static_cast<juce::uint8*> (destination);

    if (scope.blockSize1 > 0)
        std::memcpy (bytes, ring.data() + scope.startIndex1, (size_t) scope.blockSize1);

    if (scope.blockSize2 > 0)
        std::memcpy (bytes + scope.blockSize1, ring.data() + scope.startIndex2, (size_t) scope.blockSize2);
}

void MidiSendQueue::flush()
{
    // The timer and a direct flush() may meet. Holding the lock through the sending keeps the
    // messages in order and the shared buffer in one thread's hands.
    const std::lock_guard<std::mutex> lock (consumerLock);

    // A ready length means its bytes are ready too, because push() publishes both in one write.
    while (fifo.getNumReady() >= (int) sizeof (int))
    {
        int size = 0;
        read (&size, (int) sizeof (int));
        message.resize ((size_t) size);
        read (message.data(), size);
        sender (message.data(), size);
    }
}
