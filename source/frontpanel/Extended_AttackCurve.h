#pragma once

#include "LedSelector.h"

/** An envelope's attack curve: two LEDs stacked over the step button. */
class Extended_AttackCurve : public LedSelector
{
public:
    explicit Extended_AttackCurve (const juce::String& parameterName);

    static Table table();
};
