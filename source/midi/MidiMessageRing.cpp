#include "MidiMessageRing.h"
#include <sys/mman.h>
#include <cstring>
#include <new>

namespace
{
    juce::uint8* mapZeroPages (std::uint64_t size)
    {
        void* pages = mmap (nullptr, (size_t) size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

        if (pages == MAP_FAILED)
            throw std::bad_alloc();

        return static_cast<juce::uint8*> (pages);
    }
}

MidiMessageRing::MidiMessageRing (int capacityBytes)
    : capacity (wholeWords ((std::uint64_t) juce::jmax (1, capacityBytes))),
      bytes (mapZeroPages (capacity))
{
    message.reserve (1024);
}

MidiMessageRing::~MidiMessageRing()
{
    munmap (bytes, (size_t) capacity);
}

std::uint64_t MidiMessageRing::wholeWords (std::uint64_t size) noexcept
{
    return (size + wordSize - 1) / wordSize * wordSize;
}

std::uint64_t MidiMessageRing::roomFor (int size) noexcept
{
    return wordSize + wholeWords ((std::uint64_t) size);
}

std::uint64_t* MidiMessageRing::headerAt (std::uint64_t position) const noexcept
{
    // Positions of headers are whole words, and the ring holds whole words: never split.
    return reinterpret_cast<std::uint64_t*> (bytes + position % capacity);
}

bool MidiMessageRing::push (juce::uint8 tag, const void* data, int size) noexcept
{
    if (size <= 0)
        return false;

    const auto room = roomFor (size);
    auto start = claimed.load (std::memory_order_relaxed);

    // Another push claiming room first only means trying again at the new end: nothing here
    // waits for a thread that claimed room and has not finished copying into it.
    do
    {
        if (start + room > consumed.load (std::memory_order_acquire) + capacity)
            return false;
    }
    while (! claimed.compare_exchange_weak (start, start + room, std::memory_order_relaxed));

    copyIn (start + wordSize, data, (std::uint64_t) size);
    __atomic_store_n (headerAt (start), ((std::uint64_t) tag << 32) | (std::uint64_t) size, __ATOMIC_RELEASE);
    return true;
}

void MidiMessageRing::copyIn (std::uint64_t position, const void* source, std::uint64_t count) noexcept
{
    const auto offset = position % capacity;
    const auto inFirst = juce::jmin (count, capacity - offset);
    std::memcpy (bytes + offset, source, (size_t) inFirst);
    std::memcpy (bytes, static_cast<const juce::uint8*> (source) + inFirst, (size_t) (count - inFirst));
}

void MidiMessageRing::copyOut (std::uint64_t position, void* destination, std::uint64_t count) const noexcept
{
    const auto offset = position % capacity;
    const auto inFirst = juce::jmin (count, capacity - offset);
    std::memcpy (destination, bytes + offset, (size_t) inFirst);
    std::memcpy (static_cast<juce::uint8*> (destination) + inFirst, bytes, (size_t) (count - inFirst));
}

void MidiMessageRing::clear (std::uint64_t position, std::uint64_t count) noexcept
{
    // Room given back holds zeros only, so a header word there reads 0 until its push is done.
    const auto offset = position % capacity;
    const auto inFirst = juce::jmin (count, capacity - offset);
    std::memset (bytes + offset, 0, (size_t) inFirst);
    std::memset (bytes, 0, (size_t) (count - inFirst));
}

void MidiMessageRing::drain (const Consumer& consumer)
{
    const std::lock_guard<std::mutex> lock (consumerLock);

    // Only what is queued now: a producer that keeps up its pace must not hold the caller forever.
    const auto end = claimed.load (std::memory_order_acquire);

    for (auto position = consumed.load (std::memory_order_relaxed); position < end;)
    {
        const auto header = __atomic_load_n (headerAt (position), __ATOMIC_ACQUIRE);

        // Its push is still copying: it and those after it wait, so the order holds.
        if (header == 0)
            break;

        const auto size = (int) (header & 0xffffffffu);
        const auto tag = (juce::uint8) (header >> 32);
        const auto room = roomFor (size);
        message.resize ((size_t) size);
        copyOut (position + wordSize, message.data(), (std::uint64_t) size);
        clear (position, room);
        position += room;
        consumed.store (position, std::memory_order_release);
        consumer (tag, message.data(), size);
    }
}
