/*
 * Hands LedSelector a table of six LEDs for the values 0 to 6, where the middle value, 3, lights
 * two.
 */
#include "Mod_Dest_k.h"

Mod_Dest_k::Mod_Dest_k (const juce::String& parameterName)
    : LedSelector (parameterName, table())
{
}

LedSelector::Table Mod_Dest_k::table()
{
    Table table;
    table.designWidth = 58;
    table.designHeight = 56;
    // left top to bottom, right top to bottom
    table.leds = { { 0, 0 }, { 0, 21 }, { 0, 42 }, { 44, 0 }, { 44, 21 }, { 44, 42 } };
    table.blankLabels = { { 0, 0, 16, 56 }, { 44, 0, 16, 56 } };
    table.stepButtons = { { 15, 13, 28, 28 } };
    // LED 2 is bottom left and 3 top right, so 0 starts at the bottom left.
    table.litForValue = { { 2 }, { 1 }, { 0 }, { 0, 3 }, { 3 }, { 4 }, { 5 } };
    table.step = cycleUpTo (6);
    table.squareButton = true;
    return table;
}
