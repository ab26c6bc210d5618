/*
 * Builds the arrow from fractions of the button area.
 */
#include "ComboBoxArrow.h"

juce::Path ComboBoxArrow::downward (int buttonX, int buttonY, int buttonW, int buttonH)
{
    return downward (buttonX, buttonY, buttonW, buttonH, 0.35f, 0.65f);
}

juce::Path ComboBoxArrow::downward (int buttonX, int buttonY, int buttonW, int buttonH, float baseFraction, float tipFraction)
{
    const auto x = (float) buttonX, y = (float) buttonY, w = (float) buttonW, h = (float) buttonH;
    juce::Path arrow;
    // A 20 by 20 button at the origin with 0.35 and 0.65 gives the corners (10, 13), (15, 7) and
    // (5, 7).
    arrow.addTriangle (x + 0.5f * w, y + tipFraction * h, x + 0.75f * w, y + baseFraction * h, x + 0.25f * w, y + baseFraction * h);
    return arrow;
}
