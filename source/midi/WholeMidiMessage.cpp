#include "WholeMidiMessage.h"
#include <juce_audio_basics/juce_audio_basics.h>

bool WholeMidiMessage::isWhole (const juce::uint8* data, int size) noexcept
{
    if (data == nullptr || size <= 0 || data[0] < 0x80)
        return false;

    if (data[0] == 0xF0)
        return size >= 2;

    // A lone end of system-exclusive is a one-byte message like the other system ones.
    if (data[0] == 0xF7)
        return true;

    const int length = juce::MidiMessage::getMessageLengthFromFirstByte (data[0]);

    if (size < length)
        return false;

    // A status byte where a data byte belongs would be read as a number of 128 or more.
    for (int i = 1; i < length; ++i)
        if (data[i] >= 0x80)
            return false;

    return true;
}
