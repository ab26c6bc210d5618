/*
 * Builds a ConfigureNotify event from the peer's present bounds and sends it to the peer's window
 * over a short-lived X connection.
 */
#include "WindowManagerNotices.h"
#include <X11/Xlib.h>

void WindowManagerNotices::sendConfigured (juce::ComponentPeer& peer)
{
    auto* display = ::XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    // One handle fills both event and window below, as the notice concerns the very window that
    // receives it. XSync then has the server take the request before the connection closes.
    const auto window = (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
    const auto bounds = peer.getBounds();

    ::XEvent event {};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.send_event = True;
    event.xconfigure.display = display;
    event.xconfigure.event = window;
    event.xconfigure.window = window;
    event.xconfigure.x = bounds.getX();
    event.xconfigure.y = bounds.getY();
    event.xconfigure.width = bounds.getWidth();
    event.xconfigure.height = bounds.getHeight();
    event.xconfigure.above = None;

    ::XSendEvent (display, window, False, StructureNotifyMask, &event);
    ::XSync (display, False);
    ::XCloseDisplay (display);
}
