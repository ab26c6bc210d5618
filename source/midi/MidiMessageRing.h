#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

/** A preallocated ring of whole MIDI messages, each with a one-byte tag. Pushing copies the
    bytes and never allocates or waits on the operating system, so any thread may push, the
    audio thread included; one consumer at a time takes the messages out in order. */
class MidiMessageRing
{
public:
    using Consumer = std::function<void (juce::uint8 tag, const juce::uint8* data, int size)>;

    explicit MidiMessageRing (int capacityBytes);

    /** False when the message does not fit in the free space; nothing is queued then. */
    bool push (juce::uint8 tag, const void* data, int size) noexcept;

    /** Hands the messages queued when it is called to the consumer, in order, on the calling
        thread; those pushed meanwhile wait for the next drain. */
    void drain (const Consumer& consumer);

    bool isEmpty() const noexcept   { return fifo.getNumReady() == 0; }

private:
    void copyIn (const juce::AbstractFifo::ScopedWrite& scope, int offset, const void* source, int count) noexcept;
    void copyOut (void* destination, int size);

    juce::AbstractFifo fifo;
    // Left uninitialised: only the bytes a push wrote are ever read, and filling the whole
    // ring made every processor touch hundreds of kilobytes it would mostly never use.
    std::unique_ptr<juce::uint8[]> ring;
    juce::SpinLock producerLock;    // held for a copy only: pushes come from several threads
    std::mutex consumerLock;
    std::vector<juce::uint8> message;

    JUCE_DECLARE_NON_COPYABLE (MidiMessageRing)
};
