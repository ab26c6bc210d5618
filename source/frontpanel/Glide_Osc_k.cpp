/*
 * Fills the LedSelector table for three values on two LEDs: 0 lights both, 1 the left and 2 the
 * right.
 */
#include "Glide_Osc_k.h"

Glide_Osc_k::Glide_Osc_k (const juce::String& parameterName)
    : LedSelector (parameterName, table())
{
}

LedSelector::Table Glide_Osc_k::table()
{
    Table table;
    table.designWidth = 40;
    table.designHeight = 37;
    table.leds = { { 0, 0 }, { 26, 0 } };
    table.blankLabels = { { 1, -1, 40, 13 } };
    table.stepButtons = { { 2, 12, 36, 24 } };
    table.litForValue = { { 0, 1 }, { 0 }, { 1 } };
    table.step = cycleUpTo (2);
    return table;
}
