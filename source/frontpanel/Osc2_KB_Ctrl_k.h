#pragma once

#include "LedSelector.h"

/** Oscillator 2's keyboard control: two LEDs either side of the step button. Off and the fourth value light none; pressing never reaches the fourth. */
class Osc2_KB_Ctrl_k : public LedSelector
{
public:
    explicit Osc2_KB_Ctrl_k (const juce::String& parameterName);

    static Table table();
};
