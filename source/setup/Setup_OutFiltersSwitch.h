#pragma once

#include "SetupLedSwitch.h"

/** A two-way choice of the MIDI out filters (7 or 14 bit, CC or NRPN): the second choice's lamp above the first's, over the key. */
class Setup_OutFiltersSwitch : public SetupLedSwitch
{
public:
    explicit Setup_OutFiltersSwitch (const juce::String& settingName);

    static Table table();
};
