// The framework's X display is reached through its X window system, which it declares only
// with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "FrameworkXEvents.h"
#include <poll.h>
#include "MessagePump.h"

namespace
{
    ::Display* frameworkDisplay()
    {
        auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
        return system != nullptr ? system->getDisplay() : nullptr;
    }

    /** Once the server has answered this, every event it sent before is in the queue. */
    unsigned long lastRequestAnswered (::Display* display)
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        ::XSync (display, False);
        return LastKnownRequestProcessed (display);
    }

    /** The queue still holds an event the server sent before that request was answered: the
        framework handles the queue in order, and takes every event in it once it reads. */
    bool eventsFromBeforeWait (::Display* display, unsigned long request)
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;

        if (::XEventsQueued (display, QueuedAlready) == 0)
            return false;

        XEvent first {};
        ::XPeekEvent (display, &first);
        return first.xany.serial <= request;
    }

    /** With nothing to read on the connection, the framework would leave the queue as it is: a
        message of no meaning to the window makes it readable. With no event mask it goes to the
        window's creator, this connection, and the framework ignores a type it does not know. */
    void nudgeWhenNothingToRead (::Display* display, ::Window window)
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        pollfd connection { ConnectionNumber (display), POLLIN, 0 };

        if (::poll (&connection, 1, 0) != 0)
            return;

        XEvent nudge {};
        nudge.xclient.type = ClientMessage;
        nudge.xclient.window = window;
        nudge.xclient.message_type = ::XInternAtom (display, "QLN52_TEST_NUDGE", False);
        nudge.xclient.format = 32;
        ::XSendEvent (display, window, False, NoEventMask, &nudge);
        ::XFlush (display);
    }
}

bool FrameworkXEvents::handleAllSent (juce::ComponentPeer& window)
{
    auto* display = frameworkDisplay();

    if (display == nullptr)
        return false;

    const auto handle = (::Window) (juce::pointer_sized_uint) window.getNativeHandle();
    const auto request = lastRequestAnswered (display);
    const auto start = juce::Time::getMillisecondCounter();
    juce::uint32 lastNudge = 0;

    while (eventsFromBeforeWait (display, request))
    {
        const auto now = juce::Time::getMillisecondCounter();

        if (now - start > 10000)
            return false;

        // A nudge on its way needs a moment; one read into the queue by another of the
        // framework's calls needs another.
        if (lastNudge == 0 || now - lastNudge >= 20)
        {
            nudgeWhenNothingToRead (display, handle);
            lastNudge = now;
        }

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    deliverPostedMessages();
    return true;
}
