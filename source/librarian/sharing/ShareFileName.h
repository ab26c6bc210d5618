#pragma once

#include <juce_core/juce_core.h>

/** The name a preset is uploaded under: its own name made safe for the service's folder,
    and a random number, so that two musicians' "Bass.syx" do not meet there. */
struct ShareFileName
{
    /** The file name without its extension: blanks and dots become "_", only ASCII letters,
        digits and "_" are kept, at most 128 of them, "Quillatern_52" in front of a digit. */
    static juce::String stemOf (const juce::File& preset);

    /** stem + "_" + number + the preset's own extension. */
    static juce::String make (const juce::File& preset, int number);

    /** The number is drawn from 0 up to, but not including, 16384 minus the clock's seconds
        (0 to 59) at the moment of drawing. */
    static int numberBound (int secondsField);
    static int drawNumber (juce::Random&);

    static constexpr int maximumStemLength = 128;
};
