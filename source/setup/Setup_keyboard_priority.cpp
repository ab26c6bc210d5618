/*
 * Hands the lamp base a four-value table that counts upwards: lamp n sits at y = 48 - 16n, so
 * value 3 lights the top one.
 */
#include "Setup_keyboard_priority.h"

Setup_keyboard_priority::Setup_keyboard_priority (const juce::String& settingName)
    : SetupLedSwitch (settingName, table())
{
}

SetupLedSwitch::Table Setup_keyboard_priority::table()
{
    Table table;
    table.topValue = 3;
    table.designWidth = 49;
    table.designHeight = 86;
    table.lamps = { { 0, { 0, 48 } }, { 1, { 0, 32 } }, { 2, { 0, 16 } }, { 3, { 0, 0 } } };
    table.key = { 13, 62, 36, 24 };
    table.mode = Lamps::oneLit;
    return table;
}
