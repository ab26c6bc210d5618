#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>

/** What a window tells the window manager, read on an X connection of its own, as the
    window manager reads it. */
namespace WindowManagerHints
{
    /** The smallest size in the window's size hints, or nothing when they give none. */
    std::optional<juce::Point<int>> smallestSize (juce::ComponentPeer&);
}
