#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>

/** What the framework does not hear from the window manager about the main window: its
    fullscreen and maximised states, and where it is now. Each call does nothing without an X
    display or a native window. */
namespace DesktopFrame
{
    /** True while the window manager keeps the window fullscreen or maximised. */
    bool fillsTheScreen (juce::ComponentPeer&);

    /** Asks the window manager to end both states; it then gives the window a size again. */
    void leaveTheWholeScreen (juce::ComponentPeer&);

    /** Where the window's content is on the screen now, as the display has it: the framework
        learns of a move only from the window manager's next notice, and a request of its own
        may still be on its way or may have been overtaken by the window manager's own placing.
        Nothing without a display or a native window. */
    std::optional<juce::Point<int>> contentPosition (juce::ComponentPeer&);
}
