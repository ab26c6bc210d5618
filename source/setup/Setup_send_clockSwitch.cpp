/*
 * Hands the lamp base a three-value table with one lamp: 0 lights nothing, 1 the lamp and 2 the
 * key itself.
 */
#include "Setup_send_clockSwitch.h"

Setup_send_clockSwitch::Setup_send_clockSwitch (const juce::String& settingName)
    : SetupLedSwitch (settingName, table())
{
}

SetupLedSwitch::Table Setup_send_clockSwitch::table()
{
    Table table;
    table.topValue = 2;
    table.designWidth = 37;
    table.designHeight = 38;
    table.lamps = { { 1, { 0, 0 } } };
    table.key = { 1, 14, 36, 24 };
    table.mode = Lamps::litKey;
    return table;
}
