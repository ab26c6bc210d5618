/*
 * Reads the minimum size from a window's normal hints over a short-lived X connection.
 */
#include "WindowManagerHints.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>

std::optional<juce::Point<int>> WindowManagerHints::smallestSize (juce::ComponentPeer& peer)
{
    auto* display = ::XOpenDisplay (nullptr);

    if (display == nullptr)
        return std::nullopt;

    XSizeHints hints {};
    long given = 0;
    std::optional<juce::Point<int>> smallest;

    // Hints can exist without a minimum, so the PMinSize flag decides whether the two fields mean
    // anything.
    if (::XGetWMNormalHints (display, (::Window) peer.getNativeHandle(), &hints, &given) != 0 && (hints.flags & PMinSize) != 0)
        smallest = juce::Point<int> (hints.min_width, hints.min_height);

    ::XCloseDisplay (display);
    return smallest;
}
