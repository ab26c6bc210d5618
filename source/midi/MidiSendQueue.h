#pragma once

#include <juce_events/juce_events.h>
#include <atomic>
#include "MidiMessageRing.h"

/** Carries every message for the instrument from whichever thread produces it (the host's
    audio thread among them) to one sending thread, in order: a background timer, or flush(),
    hands the queued messages to the sender. */
class MidiSendQueue : private juce::HighResolutionTimer
{
public:
    using Sender = std::function<void (const juce::uint8* data, int size)>;

    explicit MidiSendQueue (Sender sender, int capacityBytes = 1 << 18);
    ~MidiSendQueue() override;

    /** False when the message does not fit; safe on the audio thread. */
    bool push (const void* data, int size) noexcept
    {
        if (! ring.push (0, data, size))
            return false;

        pushed += size;
        return true;
    }

    /** Bytes queued since the start, and of them the bytes handed to the sender: a message
        has left once bytesSent() reaches the bytesPushed() read right after its push. */
    juce::int64 bytesPushed() const noexcept   { return pushed.load(); }
    juce::int64 bytesSent() const noexcept     { return sent.load(); }

    /** Sends everything queued so far, on the calling thread. */
    void flush();

    /** Stops the background sending; what is still queued is sent by the next flush(). */
    void stop()   { stopTimer(); }

private:
    void hiResTimerCallback() override   { flush(); }

    Sender sender;
    MidiMessageRing ring;
    std::atomic<juce::int64> pushed { 0 }, sent { 0 };

    JUCE_DECLARE_NON_COPYABLE (MidiSendQueue)
};
