/*
 * Hands the lamp base a three-value table that counts upwards: lamp n sits at y = 32 - 16n, so
 * value 2 is topmost.
 */
#include "Setup_knob_mode_k.h"

Setup_knob_mode::Setup_knob_mode (const juce::String& settingName)
    : SetupLedSwitch (settingName, table())
{
}

SetupLedSwitch::Table Setup_knob_mode::table()
{
    Table table;
    table.topValue = 2;
    table.designWidth = 49;
    table.designHeight = 70;
    table.lamps = { { 0, { 0, 32 } }, { 1, { 0, 16 } }, { 2, { 0, 0 } } };
    table.key = { 13, 46, 36, 24 };
    table.mode = Lamps::oneLit;
    return table;
}
