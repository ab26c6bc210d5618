/*
 * Makes the X server create a fixed list of atoms and holds a connection open so that they outlast
 * the other clients. The constructor opens the connection and hands it to intern(); the destructor
 * closes it.
 */
#include "WindowManagerAtoms.h"
#include <initializer_list>
#include <X11/Xlib.h>

void WindowManagerAtoms::intern (void* display)
{
    auto* connection = static_cast<::Display*> (display);

    if (connection == nullptr)
        return;

    // False for only_if_exists is what makes the server create a name it does not know yet; one it
    // knows keeps its atom.
    for (auto* name : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_STATE", "WM_TAKE_FOCUS", "WM_CHANGE_STATE",
                        "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR",
                        "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT",
                        "_NET_WM_PING", "_NET_WM_PID", "_NET_WM_ICON", "_NET_WM_USER_TIME", "_NET_FRAME_EXTENTS",
                        "_NET_ACTIVE_WINDOW", "_NET_WORKAREA", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                        "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_CLOSE",
                        "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_FULLSCREEN",
                        "_MOTIF_WM_HINTS", "_XEMBED", "_XEMBED_INFO" })
        ::XInternAtom (connection, name, False);

    ::XSync (connection, False);
}

WindowManagerAtoms::KeptForTheRun::KeptForTheRun()
    : display (::XOpenDisplay (nullptr))
{
    // Without a reachable display the pointer stays null, and construction and destruction both do
    // nothing.
    if (display != nullptr)
        intern (display);
}

WindowManagerAtoms::KeptForTheRun::~KeptForTheRun()
{
    if (display != nullptr)
        ::XCloseDisplay (static_cast<::Display*> (display));
}
