/*
 * Hands LedSelector a two-LED switch with rows for four values.
 */
#include "Osc2_KB_Ctrl_k.h"

Osc2_KB_Ctrl_k::Osc2_KB_Ctrl_k (const juce::String& parameterName)
    : LedSelector (parameterName, table())
{
}

LedSelector::Table Osc2_KB_Ctrl_k::table()
{
    Table table;
    table.designWidth = 74;
    table.designHeight = 24;
    table.leds = { { 0, 5 }, { 60, 5 } };
    table.blankLabels = { { 0, 0, 16, 24 }, { 60, 0, 16, 24 } };
    table.stepButtons = { { 19, 0, 36, 24 } };
    table.litForValue = { {}, { 0 }, { 1 }, {} };
    // A 3 set from outside is not below 2, so a press takes it to 0.
    table.step = cycleUpTo (2);
    return table;
}
