// The framework's X display is reached through its X window system, which it declares only
// with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "DesktopFrame.h"
#include <X11/Xatom.h>
#include <array>

namespace
{
    ::Display* displayOf (juce::ComponentPeer& peer)
    {
        // Asking without creating means a mere query never starts the window system; the null
        // result makes each public function return early.
        auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
        return system != nullptr && peer.getNativeHandle() != nullptr ? system->getDisplay() : nullptr;
    }

    ::Window windowOf (juce::ComponentPeer& peer)
    {
        return (::Window) peer.getNativeHandle();
    }

    /** The states that make the window as large as the screen. */
    std::array<Atom, 3> wholeScreenStates (::Display* display)
    {
        return { ::XInternAtom (display, "_NET_WM_STATE_FULLSCREEN", False),
                 ::XInternAtom (display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                 ::XInternAtom (display, "_NET_WM_STATE_MAXIMIZED_HORZ", False) };
    }

    /** One request of the window manager's state protocol: remove (0) up to two states. */
    void removeStates (::Display* display, ::Window window, Atom first, Atom second)
    {
        // The state of a window on screen belongs to the window manager, so the change is
        // requested by a message to the root window, where the manager listens.
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        event.xclient.window = window;
        event.xclient.message_type = ::XInternAtom (display, "_NET_WM_STATE", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 0;
        event.xclient.data.l[1] = (long) first;
        event.xclient.data.l[2] = (long) second;
        event.xclient.data.l[3] = 1;   // asked by an application
        ::XSendEvent (display, DefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }
}

bool DesktopFrame::fillsTheScreen (juce::ComponentPeer& peer)
{
    auto* display = displayOf (peer);

    if (display == nullptr)
        return false;

    // The connection is shared with the framework, so the lock is held across the Xlib calls.
    juce::XWindowSystemUtilities::ScopedXLock lock;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    bool found = false;

    // The length counts 32-bit units, so up to 64 states are read. A window without the property
    // still gives Success, but with null data.
    if (::XGetWindowProperty (display, windowOf (peer), ::XInternAtom (display, "_NET_WM_STATE", False), 0, 64, False,
                              XA_ATOM, &type, &format, &count, &left, &data) == Success && data != nullptr)
    {
        // Xlib hands back format 32 items as longs, which are 64 bits wide on 64-bit systems, so
        // they are read as Atom and not as 32-bit integers.
        const auto* states = reinterpret_cast<const Atom*> (data);
        const auto whole = wholeScreenStates (display);

        // One match is enough: a window maximised only vertically counts as filling the screen.
        for (unsigned long i = 0; i < count && ! found; ++i)
            found = std::find (whole.begin(), whole.end(), states[i]) != whole.end();

        ::XFree (data);
    }

    return found;
}

void DesktopFrame::leaveTheWholeScreen (juce::ComponentPeer& peer)
{
    auto* display = displayOf (peer);

    if (display == nullptr)
        return;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto whole = wholeScreenStates (display);
    // A message carries two states at most, so three take two messages; None leaves the second
    // place of the first message empty.
    removeStates (display, windowOf (peer), whole[0], None);
    removeStates (display, windowOf (peer), whole[1], whole[2]);
    ::XFlush (display);
}

std::optional<juce::Point<int>> DesktopFrame::contentPosition (juce::ComponentPeer& peer)
{
    auto* display = displayOf (peer);

    if (display == nullptr)
        return std::nullopt;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    int x = 0, y = 0;
    ::Window child = 0;

    // The window's own origin is translated to the root window, which gives the content's corner
    // without the frame's title bar.
    if (! ::XTranslateCoordinates (display, windowOf (peer), DefaultRootWindow (display), 0, 0, &x, &y, &child))
        return std::nullopt;

    // X answers in physical pixels while component positions are logical: on a display at the
    // origin with scale 2, (200, 100) becomes (100, 50).
    return juce::Desktop::getInstance().getDisplays().physicalToLogical (juce::Point<int> (x, y));
}
