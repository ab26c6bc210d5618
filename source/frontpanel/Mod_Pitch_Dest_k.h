#pragma once

#include "LedSelector.h"

/** The pitch destination of a modulation: two LEDs either side of the step button, both lit for both oscillators. */
class Mod_Pitch_Dest_k : public LedSelector
{
public:
    explicit Mod_Pitch_Dest_k (const juce::String& parameterName);

    static Table table();
};
