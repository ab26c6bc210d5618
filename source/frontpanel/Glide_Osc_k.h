#pragma once

#include "LedSelector.h"

/** The glide oscillator switch: two LEDs, both lit for both oscillators. */
class Glide_Osc_k : public LedSelector
{
public:
    explicit Glide_Osc_k (const juce::String& parameterName);

    static Table table();
};
