#pragma once

#include <juce_graphics/juce_graphics.h>

/** The small downward triangle that the display combo boxes draw in their button area. */
struct ComboBoxArrow
{
    static juce::Path downward (int buttonX, int buttonY, int buttonW, int buttonH);
};
