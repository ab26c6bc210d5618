#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>

/** Where the main window opens: the top-left corner the editor container remembered when it
    last closed, or nothing on a first start (the window is then centred). */
struct WindowPlacement
{
    static constexpr int lowest = 50, highest = 1000;

    /** Read from "previousX" and "previousY"; a missing or non-numeric value reads as 0, and
        each is held to lowest..highest so the window always opens on a screen. */
    static std::optional<juce::Point<int>> fromSettings (const juce::PropertySet& settings);
};
