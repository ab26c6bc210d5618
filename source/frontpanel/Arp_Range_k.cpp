/*
 * Fills the LedSelector table for seven values on five LEDs, with one button to step down and one
 * to step up.
 */
#include "Arp_Range_k.h"

Arp_Range_k::Arp_Range_k (const juce::String& parameterName)
    : LedSelector (parameterName, table())
{
}

LedSelector::Table Arp_Range_k::table()
{
    Table table;
    table.designWidth = 117;
    table.designHeight = 35;
    table.leds = { { 0, 0 }, { 25, 0 }, { 51, 0 }, { 77, 0 }, { 103, 0 } };
    table.blankLabels = { { 0, 0, 120, 13 } };
    table.stepButtons = { { 14, 13, 36, 24 }, { 66, 13, 36, 24 } };
    // Values 1 to 5 light one LED, from left to right; 0 lights the first and third, 6 the third
    // and fifth.
    table.litForValue = { { 0, 2 }, { 0 }, { 1 }, { 2 }, { 3 }, { 4 }, { 2, 4 } };
    table.step = [] (double value, int button, bool) { return button == 0 ? value - 1.0 : value + 1.0; };
    return table;
}
