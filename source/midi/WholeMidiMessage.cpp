#include "WholeMidiMessage.h"
#include <juce_audio_basics/juce_audio_basics.h>

bool WholeMidiMessage::isWhole (const juce::uint8* data, int size) noexcept
{
    if (data == nullptr || size <= 0 || data[0] < 0x80)
        return false;

    if (data[0] == 0xF0)
        return size >= 2;

    // A lone end of system-exclusive is a one-byte message like the other system ones.
    return data[0] == 0xF7 || size >= juce::MidiMessage::getMessageLengthFromFirstByte (data[0]);
}
