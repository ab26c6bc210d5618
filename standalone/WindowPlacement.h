#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>

/** Where the main window opens: the top-left corner of its frame that the editor container
    remembered when it last closed, or nothing on a first start (the window is then centred);
    and the frame moved onto a screen. */
struct WindowPlacement
{
    static constexpr int lowest = 50, highest = 1000;

    /** Read from "previousX" and "previousY"; a missing or non-numeric value reads as 0, and
        each is held to lowest..highest. */
    static std::optional<juce::Point<int>> fromSettings (const juce::PropertySet& settings);

    /** The frame moved, at its size, into the user area (the screen without its task bars) of
        the display nearest to it: whole when it fits, else with its top-left corner, and so its
        title bar, inside. The nearest is the one the frame overlaps most or, overlapping none,
        the one closest to its top-left corner. Unchanged when there is no display. */
    static juce::Rectangle<int> onScreen (juce::Rectangle<int> frame, const juce::Array<juce::Rectangle<int>>& userAreas);

    /** The user areas of the desktop's displays. */
    static juce::Array<juce::Rectangle<int>> userAreas();
};
