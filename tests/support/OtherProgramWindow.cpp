/*
 * Opens a private X connection, maps a plain window on it and moves the server's input focus on
 * request. Both public focus calls go through one retry loop, which asks for the focus and then
 * reads it back from the server. Without a display, every focus call returns false.
 */
#include "OtherProgramWindow.h"
#include <X11/Xlib.h>
#include <juce_core/juce_core.h>

OtherProgramWindow::OtherProgramWindow()
{
    auto* x11 = ::XOpenDisplay (nullptr);
    display = x11;

    if (x11 == nullptr)
        return;

    window = ::XCreateSimpleWindow (x11, DefaultRootWindow (x11), 40, 40, 300, 200, 0, 0, 0);
    ::XMapWindow (x11, window);
    ::XSync (x11, False);
}

OtherProgramWindow::~OtherProgramWindow()
{
    if (auto* x11 = static_cast<Display*> (display))
    {
        ::XDestroyWindow (x11, window);
        ::XCloseDisplay (x11);
    }
}

bool OtherProgramWindow::takeTheInputFocus()
{
    return focus (window);
}

bool OtherProgramWindow::giveTheInputFocusTo (void* innerWindow)
{
    return focus ((unsigned long) (juce::pointer_sized_uint) innerWindow);
}

bool OtherProgramWindow::focus (unsigned long target)
{
    auto* x11 = static_cast<Display*> (display);

    if (x11 == nullptr)
        return false;

    // The window can take the focus only once the server has mapped it.
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        XWindowAttributes attributes {};

        // IsViewable also needs every ancestor mapped, so an inner window waits for its parents
        // too; focusing one earlier is an X error.
        if (::XGetWindowAttributes (x11, target, &attributes) != 0 && attributes.map_state == IsViewable)
        {
            ::XSetInputFocus (x11, target, RevertToParent, CurrentTime);
            ::XSync (x11, False);

            if (focusedWindow() == target)
                return true;
        }

        // 1000 attempts 10 ms apart give up after about ten seconds.
        juce::Thread::sleep (10);
    }

    return false;
}

bool OtherProgramWindow::holdsTheInputFocus() const
{
    // The null check comes first because focusedWindow() needs an open display.
    return display != nullptr && focusedWindow() == window;
}

unsigned long OtherProgramWindow::focusedWindow() const
{
    ::Window focused = 0;
    int revertTo = 0;
    ::XGetInputFocus (static_cast<Display*> (display), &focused, &revertTo);
    return focused;
}
