/*
 * Fills the LedSelector table for three values, one LED each. The LEDs are not listed in screen
 * order, so the rows sort it out: 0 lights the left, 1 the middle, 2 the right.
 */
#include "Glide_Type_k.h"

Glide_Type_k::Glide_Type_k (const juce::String& parameterName)
    : LedSelector (parameterName, table())
{
}

LedSelector::Table Glide_Type_k::table()
{
    Table table;
    table.designWidth = 68;
    table.designHeight = 36;
    // right, left, middle
    table.leds = { { 54, 0 }, { 0, 0 }, { 27, 0 } };
    table.blankLabels = { { -8, -1, 80, 13 } };
    table.stepButtons = { { 15, 12, 36, 24 } };
    table.litForValue = { { 1 }, { 2 }, { 0 } };
    table.step = cycleUpTo (2);
    return table;
}
