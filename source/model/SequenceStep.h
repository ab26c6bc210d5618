#pragma once

#include <juce_core/juce_core.h>

/** One step of the instrument's 64-step sequence. */
struct SequenceStep
{
    juce::uint16 note = 0;      // 7 bits
    juce::uint16 vel = 0;       // even values 0..126 survive the packed form
    juce::uint16 note2 = 0;     // 7 bits
    juce::uint16 mod = 0;       // 0..255, shown as -128..127
    juce::uint8 rest = 0, tie = 0, ratchet = 0, skip = 0;

    bool operator== (const SequenceStep& other) const noexcept
    {
        return note == other.note && vel == other.vel && note2 == other.note2 && mod == other.mod
            && rest == other.rest && tie == other.tie && ratchet == other.ratchet && skip == other.skip;
    }
};
