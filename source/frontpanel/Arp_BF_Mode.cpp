/*
 * Fills the LedSelector table for a two-value switch: value 0 lights the left LED, value 1 the
 * right, with the step button between them.
 */
#include "Arp_BF_Mode.h"

Arp_BF_Mode::Arp_BF_Mode (const juce::String& parameterName)
    : LedSelector (parameterName, table())
{
}

LedSelector::Table Arp_BF_Mode::table()
{
    Table table;
    table.designWidth = 76;
    table.designHeight = 24;
    table.leds = { { 1, 5 }, { 61, 5 } };
    table.blankLabels = { { 0, 5, 16, 13 }, { 60, 5, 16, 13 } };
    table.stepButtons = { { 20, 0, 36, 24 } };
    table.litForValue = { { 0 }, { 1 } };
    table.step = cycleUpTo (1);
    return table;
}
