#pragma once

#include "LedSelector.h"

/** The filter slope: four LEDs, two either side of the step button. */
class Filter_Slope_k : public LedSelector
{
public:
    explicit Filter_Slope_k (const juce::String& parameterName);

    static Table table();
};
