#pragma once

#include "LedSelector.h"

/** The arpeggiator range: five LEDs in a row, a button down and a button up, no wrap at the ends. */
class Arp_Range_k : public LedSelector
{
public:
    explicit Arp_Range_k (const juce::String& parameterName);

    static Table table();
};
