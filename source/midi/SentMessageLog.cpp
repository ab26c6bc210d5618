#include "SentMessageLog.h"
#include <sys/mman.h>
#include <new>

namespace
{
    constexpr std::uint64_t noMessage = 0;
}

SentMessageLog::SentMessageLog()
{
    void* pages = mmap (nullptr, sizeof (std::uint64_t) * 2 * capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

    if (pages == MAP_FAILED)
        throw std::bad_alloc();

    words = static_cast<std::uint64_t*> (pages);
}

SentMessageLog::~SentMessageLog()
{
    munmap (words, sizeof (std::uint64_t) * 2 * capacity);
}

std::uint64_t SentMessageLog::fingerprintOf (const juce::uint8* data, int size) noexcept
{
    // FNV-1a over the bytes, the size folded in, then mixed so that messages a byte apart
    // differ in every bit.
    constexpr std::uint64_t fnvOffset = 0xcbf29ce484222325u, fnvPrime = 0x100000001b3u, golden = 0x9e3779b97f4a7c15u,
                            mixFirst = 0xbf58476d1ce4e5b9u, mixSecond = 0x94d049bb133111ebu;
    std::uint64_t hash = fnvOffset;

    for (int i = 0; i < size; ++i)
        hash = (hash ^ std::uint64_t { data[i] }) * fnvPrime;

    hash ^= static_cast<std::uint64_t> (static_cast<std::uint32_t> (size)) * golden;
    hash = (hash ^ (hash >> 30)) * mixFirst;
    hash = (hash ^ (hash >> 27)) * mixSecond;
    hash ^= hash >> 31;
    return hash == noMessage ? 1 : hash;
}

std::uint64_t* SentMessageLog::fingerprintAt (std::uint64_t number) const noexcept
{
    return words + 2 * (number % capacity);
}

std::uint64_t* SentMessageLog::sentAtAt (std::uint64_t number) const noexcept
{
    return words + 2 * (number % capacity) + 1;
}

bool SentMessageLog::isWithinWindow (std::uint64_t number, std::uint32_t now) const noexcept
{
    // Signed: a message remembered after the caller read its clock is no older than now.
    const auto sentAt = (std::uint32_t) __atomic_load_n (sentAtAt (number), __ATOMIC_SEQ_CST);
    return (std::int32_t) (now - sentAt) <= (std::int32_t) echoWindowMilliseconds;
}

std::uint64_t SentMessageLog::remember (const juce::uint8* data, int size, std::uint32_t now) noexcept
{
    const auto number = remembered.load();

    // Cleared first, so that no one takes the entry's old message with its new time.
    __atomic_store_n (fingerprintAt (number), noMessage, __ATOMIC_SEQ_CST);
    __atomic_store_n (sentAtAt (number), (std::uint64_t) now, __ATOMIC_SEQ_CST);
    __atomic_store_n (fingerprintAt (number), fingerprintOf (data, size), __ATOMIC_SEQ_CST);
    remembered.store (number + 1);
    return number;
}

void SentMessageLog::forget (std::uint64_t number) noexcept
{
    __atomic_store_n (fingerprintAt (number), noMessage, __ATOMIC_SEQ_CST);
}

bool SentMessageLog::takeEcho (const juce::uint8* data, int size, std::uint32_t now) noexcept
{
    const auto end = remembered.load();
    const auto oldestKept = end > (std::uint64_t) capacity ? end - (std::uint64_t) capacity : 0;

    // Entries are remembered in the order of their times: the window is a run at the end.
    auto first = end;

    while (first > oldestKept && isWithinWindow (first - 1, now))
        --first;

    if (first == end)
        return false;

    const auto wanted = fingerprintOf (data, size);

    for (auto number = first; number < end; ++number)
    {
        auto held = wanted;

        // Another thread taking the same echo first leaves this one to look further on.
        if (__atomic_load_n (fingerprintAt (number), __ATOMIC_SEQ_CST) == wanted
            && __atomic_compare_exchange_n (fingerprintAt (number), &held, noMessage, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
            return true;
    }

    return false;
}
