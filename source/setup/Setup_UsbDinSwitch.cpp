/*
 * Hands the lamp base a bit-mask table: value 0 lights neither lamp, 1 the lower, 2 the upper and
 * 3 both.
 */
#include "Setup_UsbDinSwitch.h"

Setup_UsbDinSwitch::Setup_UsbDinSwitch (const juce::String& settingName)
    : SetupLedSwitch (settingName, table())
{
}

SetupLedSwitch::Table Setup_UsbDinSwitch::table()
{
    Table table;
    table.topValue = 3;
    table.designWidth = 36;
    table.designHeight = 53;
    table.lamps = { { 1, { 11, 16 } }, { 2, { 11, 0 } } };
    table.key = { 0, 30, 36, 24 };
    table.mode = Lamps::bitMask;
    return table;
}
