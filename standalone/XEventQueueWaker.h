#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps X events from waiting unhandled in the X library's own queue.

    The framework handles X events when the X connection has new data to read. An X call that
    waits for the server's reply elsewhere on the message thread reads every event that came
    before the reply into the library's queue, and those events then wait there until some
    later event arrives. A close request made while the window was still starting could so
    stay unhandled until the pointer next moved over the window.

    Every few ticks this looks for such queued events and, when it finds some, has the server
    send the window a message of no meaning. Its arrival makes the framework handle the whole
    queue, which it does in one go. */
class XEventQueueWaker : private juce::Timer
{
public:
    /** window: on the desktop, and outliving this. */
    explicit XEventQueueWaker (juce::Component& window);
    ~XEventQueueWaker() override;

    static constexpr int intervalMs = 100;

private:
    void timerCallback() override;

    juce::Component& window;
};
