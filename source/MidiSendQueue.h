#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <functional>
#include <mutex>
#include <vector>

/** Carries every message for the instrument from whichever thread produces it (the host's
    audio thread among them) to one sending thread, in order. Pushing copies the bytes into
    a preallocated ring and never allocates or waits on the operating system, so it is safe
    on the audio thread; a background timer, or flush(), hands the messages to the sender. */
class MidiSendQueue : private juce::HighResolutionTimer
{
public:
    using Sender = std::function<void (const juce::uint8* data, int size)>;

    explicit MidiSendQueue (Sender sender, int capacityBytes = 1 << 20);
    ~MidiSendQueue() override;

    /** False when the message does not fit in the free space; nothing is queued then. */
    bool push (const void* data, int size) noexcept;

    /** Sends everything queued so far, on the calling thread. */
    void flush();

    /** Stops the background sending; what is still queued is sent by the next flush(). */
    void stop();

private:
    void hiResTimerCallback() override   { flush(); }
    void read (void* destination, int size);
    void copyIntoRing (int start1, int size1, int start2, int offset, const void* source, int count) noexcept;

    Sender sender;
    juce::AbstractFifo fifo;
    std::vector<juce::uint8> ring;
    juce::SpinLock producerLock;    // held for a copy only: pushes come from several threads
    std::mutex consumerLock;
    std::vector<juce::uint8> message;

    JUCE_DECLARE_NON_COPYABLE (MidiSendQueue)
};
