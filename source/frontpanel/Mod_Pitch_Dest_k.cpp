/*
 * Hands LedSelector a two-LED switch whose button cycles through 0, 1 and 2.
 */
#include "Mod_Pitch_Dest_k.h"

Mod_Pitch_Dest_k::Mod_Pitch_Dest_k (const juce::String& parameterName)
    : LedSelector (parameterName, table())
{
}

LedSelector::Table Mod_Pitch_Dest_k::table()
{
    Table table;
    table.designWidth = 74;
    table.designHeight = 24;
    table.leds = { { 0, 5 }, { 60, 5 } };
    table.blankLabels = { { 0, 0, 16, 24 }, { 59, 0, 16, 24 } };
    table.stepButtons = { { 19, 0, 36, 24 } };
    // Value 0 lights both LEDs, 1 the left and 2 the right.
    table.litForValue = { { 0, 1 }, { 0 }, { 1 } };
    table.step = cycleUpTo (2);
    return table;
}
