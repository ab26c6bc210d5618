#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The framework handles X events when its connection has new data to read, so an event its
    own calls read into the X library's queue (a focus change its own request caused, read with
    the reply to its next question) waits there until some later event comes. */
namespace FrameworkXEvents
{
    /** Has the framework handle every event the server has sent its connection until now, as a
        later event for the window would, and delivers the messages they posted. False when
        some still wait after a generous bound. */
    bool handleAllSent (juce::ComponentPeer& window);
}
