/*
 * Fills the LedSelector table for four values, where value n lights LED n from left to right. The
 * step button stands between the second and third LEDs.
 */
#include "Filter_Slope_k.h"

Filter_Slope_k::Filter_Slope_k (const juce::String& parameterName)
    : LedSelector (parameterName, table())
{
}

LedSelector::Table Filter_Slope_k::table()
{
    Table table;
    table.designWidth = 118;
    table.designHeight = 24;
    table.leds = { { 0, 5 }, { 22, 5 }, { 74, 5 }, { 96, 5 } };
    table.blankLabels = { { 0, 5, 35, 13 }, { 75, 5, 35, 13 } };
    table.stepButtons = { { 37, 0, 36, 24 } };
    table.litForValue = { { 0 }, { 1 }, { 2 }, { 3 } };
    table.step = cycleUpTo (3);
    return table;
}
