#pragma once

#include "SetupLedSwitch.h"

/** Which held key sounds: four lamps in a column (low note at the bottom, high note, last note, per-preset at the top) over the key. */
class Setup_keyboard_priority : public SetupLedSwitch
{
public:
    explicit Setup_keyboard_priority (const juce::String& settingName);

    static Table table();
};
