/*
 * Hands the lamp base a two-value table whose lamps count from right to left: value 0 lights the
 * right one, value 1 the left.
 */
#include "Setup_arp_midi_output_mode.h"

Setup_arp_midi_output_mode::Setup_arp_midi_output_mode (const juce::String& settingName)
    : SetupLedSwitch (settingName, table())
{
}

SetupLedSwitch::Table Setup_arp_midi_output_mode::table()
{
    Table table;
    table.topValue = 1;
    table.designWidth = 42;
    table.designHeight = 38;
    table.lamps = { { 0, { 28, 0 } }, { 1, { 0, 0 } } };
    table.key = { 3, 14, 36, 24 };
    table.mode = Lamps::oneLit;
    return table;
}
