#pragma once

#include "SetupLedSwitch.h"

/** How the instrument's knobs take over a stored value: three lamps in a column (absolute at the bottom, pass-through, relative at the top) over the key. */
class Setup_knob_mode : public SetupLedSwitch
{
public:
    explicit Setup_knob_mode (const juce::String& settingName);

    static Table table();
};
