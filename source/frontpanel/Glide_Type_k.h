#pragma once

#include "LedSelector.h"

/** The glide type switch: three LEDs in a row over one step button. */
class Glide_Type_k : public LedSelector
{
public:
    explicit Glide_Type_k (const juce::String& parameterName);

    static Table table();
};
