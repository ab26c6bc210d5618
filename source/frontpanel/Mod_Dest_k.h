#pragma once

#include "LedSelector.h"

/** A modulation destination: two columns of three LEDs around a square step button; the value walks up the left column, across the top and down the right. */
class Mod_Dest_k : public LedSelector
{
public:
    explicit Mod_Dest_k (const juce::String& parameterName);

    static Table table();
};
