#pragma once

#include "SetupLedSwitch.h"

/** Whether the instrument sends MIDI clock: off, only while the arpeggiator runs (the lamp), or always (the key lit). */
class Setup_send_clockSwitch : public SetupLedSwitch
{
public:
    explicit Setup_send_clockSwitch (const juce::String& settingName);

    static Table table();
};
