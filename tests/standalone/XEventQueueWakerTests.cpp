// The test strands an event on the framework's own X connection, so it needs its X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>
#include <poll.h>
#include "CloseRequest.h"
#include "MessagePump.h"
#include "XEventQueueWaker.h"

namespace
{
    struct ClosableWindow : juce::Component
    {
        void userTriedToCloseWindow() override  { closeRequested = true; }
        bool closeRequested = false;
    };

    ::Display* frameworkDisplay()   { return juce::XWindowSystem::getInstance()->getDisplay(); }

    /** No event waits in the library's queue nor on the connection; looked at without reading
        the connection, which would itself leave events in the queue. */
    bool nothingArrived()
    {
        auto* display = frameworkDisplay();
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        ::XFlush (display);
        pollfd connection { ConnectionNumber (display), POLLIN, 0 };
        return ::XEventsQueued (display, QueuedAlready) == 0 && ::poll (&connection, 1, 0) == 0;
    }

    /** Runs the message loop until the window's own mapping and first paint have come and
        gone and no event has arrived for a while, so that no later event can carry a
        stranded one out of the queue. */
    bool settle()
    {
        for (int quietLooks = 0, looks = 0; looks < 200; ++looks)
        {
            pumpMessagesFor (25);
            quietLooks = nothingArrived() ? quietLooks + 1 : 0;

            if (quietLooks == 4)
                return true;
        }

        return false;
    }

    /** Asks the window to close from another connection, as a window manager's close button
        does, and has the framework's connection read that request into the X library's queue
        while it waits for a reply, the way a slow start's X calls do. True when the request
        is then waiting there. */
    bool strandCloseRequest (::Window window)
    {
        auto* other = ::XOpenDisplay (nullptr);

        if (other == nullptr)
            return false;

        sendCloseRequest (other, window);
        ::XSync (other, False);
        ::XCloseDisplay (other);

        auto* display = frameworkDisplay();
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        ::XSync (display, False);
        XEvent waiting {};

        if (! ::XCheckTypedWindowEvent (display, window, ClientMessage, &waiting))
            return false;

        ::XPutBackEvent (display, &waiting);
        return true;
    }
}

TEST (XEventQueueWaker, ACloseRequestLeftInTheXLibrarysQueueIsHandledWithoutAnotherEvent)
{
    ClosableWindow window;
    window.setBounds (100, 100, 200, 100);
    window.addToDesktop (0);
    ASSERT_NE (window.getPeer(), nullptr) << "needs a display (run under xvfb-run)";
    window.setVisible (true);
    XEventQueueWaker waker (window);
    ASSERT_TRUE (settle()) << "events still arrive or wait in the queue";

    ASSERT_TRUE (strandCloseRequest ((::Window) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle()))
        << "the request waits in the X library's queue";

    EXPECT_GE (pumpMessagesUntil ([&] { return window.closeRequested; }), 0);
}
