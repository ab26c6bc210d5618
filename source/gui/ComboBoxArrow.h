#pragma once

#include <juce_graphics/juce_graphics.h>

/** The small downward triangle that the display combo boxes draw in their button area. */
struct ComboBoxArrow
{
    /** Between 0.35 (base) and 0.65 (tip) of the button's height. */
    static juce::Path downward (int buttonX, int buttonY, int buttonW, int buttonH);

    /** The same between other fractions of the button's height. */
    static juce::Path downward (int buttonX, int buttonY, int buttonW, int buttonH, float baseFraction, float tipFraction);
};
