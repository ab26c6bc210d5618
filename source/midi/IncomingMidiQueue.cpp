/*
 * Stores each message with its input as tag in a ring, which the message thread empties into the
 * handler, prompted by push or by the 10 ms timer.
 */
#include "IncomingMidiQueue.h"

IncomingMidiQueue::IncomingMidiQueue (Handler h, int capacityBytes)
    : handler (std::move (h)), ring (capacityBytes)
{
    startTimer (10);
}

IncomingMidiQueue::~IncomingMidiQueue()
{
    // Both callbacks use the ring and handler, so they end before those members go.
    stopTimer();
    cancelPendingUpdate();
}

void IncomingMidiQueue::push (MidiRoute::Input input, const juce::MidiMessage& message)
{
    if (ring.push ((juce::uint8) input, message.getRawData(), message.getRawDataSize()))
        triggerAsyncUpdate();
}

void IncomingMidiQueue::pushWithoutWaking (MidiRoute::Input input, const void* data, int size) noexcept
{
    ring.push ((juce::uint8) input, data, size);
}

void IncomingMidiQueue::handleQueuedMessages()
{
    ring.drain ([this] (juce::uint8 tag, const juce::uint8* data, int size)
    {
        handler ((MidiRoute::Input) tag, juce::MidiMessage (data, size));
    });
}
