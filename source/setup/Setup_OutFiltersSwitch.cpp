/*
 * Hands the lamp base a two-value table: value 0 lights the lower lamp, value 1 the upper, 16
 * design units above it.
 */
#include "Setup_OutFiltersSwitch.h"

Setup_OutFiltersSwitch::Setup_OutFiltersSwitch (const juce::String& settingName)
    : SetupLedSwitch (settingName, table())
{
}

SetupLedSwitch::Table Setup_OutFiltersSwitch::table()
{
    Table table;
    table.topValue = 1;
    table.designWidth = 37;
    table.designHeight = 54;
    table.lamps = { { 0, { 0, 16 } }, { 1, { 0, 0 } } };
    table.key = { 0, 30, 36, 24 };
    table.mode = Lamps::oneLit;
    return table;
}
