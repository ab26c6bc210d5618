#pragma once

#include <juce_core/juce_core.h>
#include "SysexReader.h"

/** The sequencer page's Randomize: new values for the played steps only. */
struct SequenceRandomizer
{
    /** For each step from `first` to `last` (0-based, inclusive), from a newly seeded
        generator: both notes moved by a whole -12..+11 semitones and kept within 0..127,
        velocity 0..127, modulation 0..127 (the lower half, read -128..-1), rest, tie and
        ratchet at random. The skip flag stays; steps outside first..last do not change. */
    static void randomize (SysexReader::CArpeg& sequence, int first, int last);

    /** One step with the given generator, in the order the draws are made. */
    static void randomizeStep (SysexReader::CArpeg& sequence, int step, juce::Random& random);
};
