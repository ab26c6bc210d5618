#pragma once

#include <juce_core/juce_core.h>

/** Whether bytes that arrive as one MIDI message hold all of it: a message cut short would be
    read from bytes never received, and one with a status byte among its data bytes from a
    number no data byte can hold, so whatever delivers the instrument's MIDI drops it. */
struct WholeMidiMessage
{
    /** True when the bytes begin with a status byte and are at least as many as it needs,
        each data byte among them below 0x80; a system-exclusive message needs its F0 and one
        byte more, its framing being checked by whoever reads it. Safe on the audio thread. */
    static bool isWhole (const juce::uint8* data, int size) noexcept;
};
