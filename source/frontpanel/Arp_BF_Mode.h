#pragma once

#include "LedSelector.h"

/** The arpeggiator's back-and-forth mode: two LEDs either side of the step button. */
class Arp_BF_Mode : public LedSelector
{
public:
    explicit Arp_BF_Mode (const juce::String& parameterName);

    static Table table();
};
