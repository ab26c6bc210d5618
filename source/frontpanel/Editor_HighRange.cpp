/*
 * Fills the LedSelector table for a switch without LEDs or labels, where the button itself is the
 * lamp. The step ignores the old value and goes by the lamp: lit gives 2, unlit gives 1.
 */
#include "Editor_HighRange.h"

Editor_HighRange::Editor_HighRange (const juce::String& parameterName)
    : LedSelector (parameterName, table())
{
}

LedSelector::Table Editor_HighRange::table()
{
    Table table;
    table.designWidth = 36;
    table.designHeight = 24;
    table.leds = {};
    table.blankLabels = {};
    table.stepButtons = { { 0, 0, 36, 24 } };
    table.litForValue = {};
    table.step = [] (double, int, bool lit) { return lit ? 2.0 : 1.0; };
    table.buttonIsTheLamp = true;
    return table;
}
