#pragma once

#include "LedSelector.h"

/** An LFO's range: one button that is its own lamp, unlit for Mid (1) and lit for High (2). */
class Editor_HighRange : public LedSelector
{
public:
    explicit Editor_HighRange (const juce::String& parameterName);

    static Table table();
};
