#pragma once

#include <X11/Xlib.h>

/** What a window manager sends a window when the user clicks its close button. */
inline void sendCloseRequest (::Display* display, ::Window window)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = ::XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) ::XInternAtom (display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    ::XSendEvent (display, window, False, NoEventMask, &event);
}
