// The framework's X display is reached through its X window system, which it declares only
// with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "XEventQueueWaker.h"

XEventQueueWaker::XEventQueueWaker (juce::Component& windowToWake) : window (windowToWake)
{
    startTimer (intervalMs);
}

XEventQueueWaker::~XEventQueueWaker()
{
    stopTimer();
}

void XEventQueueWaker::timerCallback()
{
    auto* peer = window.getPeer();
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;

    if (peer == nullptr || display == nullptr)
        return;

    juce::XWindowSystemUtilities::ScopedXLock lock;

    if (::XEventsQueued (display, QueuedAlready) == 0)
        return;

    // A client message with no event mask goes to the window's creator: this connection. The
    // framework ignores a message type it does not know.
    XEvent nudge {};
    nudge.xclient.type = ClientMessage;
    nudge.xclient.window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    nudge.xclient.message_type = ::XInternAtom (display, "QLN52_WAKE", False);
    nudge.xclient.format = 32;
    ::XSendEvent (display, nudge.xclient.window, False, NoEventMask, &nudge);
    ::XFlush (display);
}
