#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the framework does not hear from the window manager about the main window: its
    fullscreen and maximised states. Each call does nothing without an X display or a native
    window. */
namespace DesktopFrame
{
    /** True while the window manager keeps the window fullscreen or maximised. */
    bool fillsTheScreen (juce::ComponentPeer&);

    /** Asks the window manager to end both states; it then gives the window a size again. */
    void leaveTheWholeScreen (juce::ComponentPeer&);
}
