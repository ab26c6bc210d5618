#pragma once

#include <juce_events/juce_events.h>
#include "MidiMessageRing.h"
#include "MidiRoute.h"

/** Hands what the instrument sends from the thread that delivers it to the message thread,
    where everything that changes the model, a file or the settings is applied. The
    delivering thread only copies the bytes in and never waits for the message thread. */
class IncomingMidiQueue : private juce::AsyncUpdater,
                          private juce::Timer
{
public:
    using Handler = std::function<void (MidiRoute::Input input, const juce::MidiMessage& message)>;

    explicit IncomingMidiQueue (Handler handler, int capacityBytes = 1 << 19);
    ~IncomingMidiQueue() override;

    /** From a MIDI input thread: queued and the message thread woken. */
    void push (MidiRoute::Input input, const juce::MidiMessage& message);
    /** From the audio thread: queued only; a message-thread timer picks it up. */
    void pushWithoutWaking (MidiRoute::Input input, const void* data, int size) noexcept;

    /** Applies everything queued so far; message thread only. */
    void handleQueuedMessages();

private:
    void handleAsyncUpdate() override   { handleQueuedMessages(); }
    void timerCallback() override       { handleQueuedMessages(); }

    Handler handler;
    MidiMessageRing ring;

    JUCE_DECLARE_NON_COPYABLE (IncomingMidiQueue)
};
