/*
 * Fills the LedSelector table for a two-value switch whose LEDs run against the values: 0 lights
 * the lower LED, at y 16, and 1 the upper.
 */
#include "Extended_AttackCurve.h"

Extended_AttackCurve::Extended_AttackCurve (const juce::String& parameterName)
    : LedSelector (parameterName, table())
{
}

LedSelector::Table Extended_AttackCurve::table()
{
    Table table;
    table.designWidth = 40;
    table.designHeight = 57;
    table.leds = { { 3, 0 }, { 3, 16 } };
    table.blankLabels = { { -2, -2, 24, 32 } };
    table.stepButtons = { { 0, 33, 36, 24 } };
    table.litForValue = { { 1 }, { 0 } };
    table.step = cycleUpTo (1);
    return table;
}
