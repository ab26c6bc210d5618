#include "ComboBoxArrow.h"

juce::Path ComboBoxArrow::downward (int buttonX, int buttonY, int buttonW, int buttonH)
{
    const auto x = (float) buttonX, y = (float) buttonY, w = (float) buttonW, h = (float) buttonH;
    juce::Path arrow;
    arrow.addTriangle (x + 0.5f * w, y + 0.65f * h, x + 0.75f * w, y + 0.35f * h, x + 0.25f * w, y + 0.35f * h);
    return arrow;
}
