#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What a window manager tells a client window, sent from a connection of its own as a
    window manager sends it. */
namespace WindowManagerNotices
{
    /** The synthetic configure notice a window manager sends a window whose frame it has
        raised, focused or moved: the window's place on the screen, here left unchanged. */
    void sendConfigured (juce::ComponentPeer& peer);
}
