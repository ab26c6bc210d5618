#pragma once

#include <juce_core/juce_core.h>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

/** A preallocated ring of whole MIDI messages, each with a one-byte tag. Any thread may push,
    the audio thread included: a push claims its room with one atomic step and copies its bytes
    there, never allocating and never waiting for another thread, not even for one stopped in
    the middle of its own push. One consumer at a time takes the messages out whole, in the
    order their room was claimed. */
class MidiMessageRing
{
public:
    using Consumer = std::function<void (juce::uint8 tag, const juce::uint8* data, int size)>;

    explicit MidiMessageRing (int capacityBytes);
    ~MidiMessageRing();

    /** False when the message does not fit in the free space; nothing is queued then. */
    bool push (juce::uint8 tag, const void* data, int size) noexcept;

    /** Hands the messages queued when it is called to the consumer, in order, on the calling
        thread; those pushed meanwhile, and any after one still being copied in, wait for the
        next drain. */
    void drain (const Consumer& consumer);

    bool isEmpty() const noexcept   { return consumed.load() == claimed.load(); }

private:
    // Each message takes a header word (its size and tag, written last, so a word still 0
    // means its bytes are not all in yet) and its bytes padded to whole words.
    static constexpr std::uint64_t wordSize = sizeof (std::uint64_t);

    static std::uint64_t wholeWords (std::uint64_t size) noexcept;
    static std::uint64_t roomFor (int size) noexcept;
    std::uint64_t* headerAt (std::uint64_t position) const noexcept;
    void copyIn (std::uint64_t position, const void* source, std::uint64_t count) noexcept;
    void copyOut (std::uint64_t position, void* destination, std::uint64_t count) const noexcept;
    void clear (std::uint64_t position, std::uint64_t count) noexcept;

    const std::uint64_t capacity;
    // Zero pages from the system, touched only where messages are written: most processors
    // never send much, and filling the whole ring would touch hundreds of kilobytes each.
    juce::uint8* bytes;
    // Byte positions since the start: room claimed by pushes, and room given back by drains.
    std::atomic<std::uint64_t> claimed { 0 }, consumed { 0 };
    std::mutex consumerLock;
    std::vector<juce::uint8> message;

    JUCE_DECLARE_NON_COPYABLE (MidiMessageRing)
};
