#pragma once

#include "SetupLedSwitch.h"

/** What the arpeggiator sends out: two lamps in a row (keys on the left, sequence on the right) over the key. */
class Setup_arp_midi_output_mode : public SetupLedSwitch
{
public:
    explicit Setup_arp_midi_output_mode (const juce::String& settingName);

    static Table table();
};
