#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The program's icon on its window, at 16, 32, 48 and 256 pixels, so the desktop picks the
    size it shows instead of scaling one. */
struct WindowIcon
{
    /** The icon at this size, from the embedded artwork; invalid for another size. */
    static juce::Image atSize (int pixels);

    /** Needs the window on the desktop. */
    static void applyTo (juce::DocumentWindow& window);

    static constexpr int sizes[] = { 16, 32, 48, 256 };
};
