#pragma once

#include "SetupLedSwitch.h"

/** A MIDI path over the USB and DIN sockets: off, DIN, USB or both. The DIN lamp below the USB lamp, both lit for both, over the key. */
class Setup_UsbDinSwitch : public SetupLedSwitch
{
public:
    explicit Setup_UsbDinSwitch (const juce::String& settingName);

    static Table table();
};
