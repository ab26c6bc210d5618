#pragma once

#include "SetupLedSwitch.h"

/** The arpeggiator's reference note: two lamps in a column (first note below, middle C above) over the key. */
class Setup_arp_transpose_main : public SetupLedSwitch
{
public:
    explicit Setup_arp_transpose_main (const juce::String& settingName);

    static Table table();
};
