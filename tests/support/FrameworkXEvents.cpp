// The framework's X display is reached through its X window system, which it declares only
// with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "FrameworkXEvents.h"
#include "MessagePump.h"

namespace
{
    ::Display* frameworkDisplay()
    {
        auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
        return system != nullptr ? system->getDisplay() : nullptr;
    }

    /** Waits until the server has answered every request made so far, so every event it sent
        before is in the queue, and tells whether any waits there. When some do, a message of
        no meaning to the window makes the connection readable: with no event mask it goes to
        the window's creator, this connection, and the framework ignores a type it does not know. */
    bool nudgedWhileEventsWait (::Display* display, ::Window window)
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        ::XSync (display, False);

        if (::XEventsQueued (display, QueuedAlready) == 0)
            return false;

        XEvent nudge {};
        nudge.xclient.type = ClientMessage;
        nudge.xclient.window = window;
        nudge.xclient.message_type = ::XInternAtom (display, "QLN52_TEST_NUDGE", False);
        nudge.xclient.format = 32;
        ::XSendEvent (display, window, False, NoEventMask, &nudge);
        ::XFlush (display);
        return true;
    }

    bool queueIsEmpty (::Display* display)
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        return ::XEventsQueued (display, QueuedAlready) == 0;
    }
}

bool FrameworkXEvents::handleAllSent (juce::ComponentPeer& window)
{
    auto* display = frameworkDisplay();

    if (display == nullptr)
        return false;

    const auto handle = (::Window) (juce::pointer_sized_uint) window.getNativeHandle();

    for (int round = 0; round < 100; ++round)
    {
        if (! nudgedWhileEventsWait (display, handle))
        {
            deliverPostedMessages();
            return true;
        }

        if (pumpMessagesUntil ([display] { return queueIsEmpty (display); }) < 0)
            return false;
    }

    return false;
}
