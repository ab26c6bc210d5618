#include "MidiSendQueue.h"

MidiSendQueue::MidiSendQueue (Sender s, int capacityBytes)
    : sender (std::move (s)), ring (capacityBytes)
{
    startTimer (2);
}

MidiSendQueue::~MidiSendQueue()
{
    stop();
}

void MidiSendQueue::flush()
{
    ring.drain ([this] (juce::uint8, const juce::uint8* data, int size) { sender (data, size); sent += size; });
}
