// The test strands an event on the framework's own X connection, so it needs its X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>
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

    /** Asks the window to close from another connection, as a window manager's close button
        does, and has the framework's connection read that request into the X library's queue
        while it waits for a reply, the way a slow start's X calls do. */
    int strandCloseRequest (::Window window)
    {
        auto* other = ::XOpenDisplay (nullptr);

        if (other == nullptr)
            return 0;

        sendCloseRequest (other, window);
        ::XSync (other, False);
        ::XCloseDisplay (other);

        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        juce::XWindowSystemUtilities::ScopedXLock lock;
        ::XSync (display, False);
        return ::XEventsQueued (display, QueuedAlready);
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
    // The window's own mapping and first paint come and go first, so no later event can
    // carry the request out of the queue.
    pumpMessagesFor (500);

    ASSERT_GT (strandCloseRequest ((::Window) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle()), 0)
        << "the request waits in the X library's queue";

    EXPECT_GE (pumpMessagesUntil ([&] { return window.closeRequested; }, 20 * XEventQueueWaker::intervalMs), 0);
}
