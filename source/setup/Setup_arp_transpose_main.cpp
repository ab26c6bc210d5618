/*
 * Hands the lamp base a two-value table, value 0 at the lower lamp; the key's right edge, 13 + 36,
 * meets the width of 49.
 */
#include "Setup_arp_transpose_main.h"

Setup_arp_transpose_main::Setup_arp_transpose_main (const juce::String& settingName)
    : SetupLedSwitch (settingName, table())
{
}

SetupLedSwitch::Table Setup_arp_transpose_main::table()
{
    Table table;
    table.topValue = 1;
    table.designWidth = 49;
    table.designHeight = 54;
    table.lamps = { { 0, { 0, 16 } }, { 1, { 0, 0 } } };
    table.key = { 13, 30, 36, 24 };
    table.mode = Lamps::oneLit;
    return table;
}
