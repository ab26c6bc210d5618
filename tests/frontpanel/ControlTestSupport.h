/*
 * Feeds hand-made left-button events straight into a control's mouse handlers and counts what the
 * control reports. The listeners and the parent only add to public counters, which start at zero
 * with each object. A juce::ChangeBroadcaster posts its messages, so run settle() before reading
 * CountingChangeListener, even when zero is expected.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "MessagePump.h"

/** Mouse events made by hand for controls that are never on screen, and a listener that counts. */
namespace ControlTestSupport
{
    /* The drag flag comes from comparing the two points: equal points make a plain press,
       different ones a drag. Event and press share one time, so the press has no length. */
    inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::Point<float> downAt, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, downAt, now, clicks, position != downAt };
    }

    /** Lets posted notifications arrive. */
    inline void settle()  { pumpMessagesFor (60); }

    struct CountingSliderListener : juce::Slider::Listener
    {
        int changes = 0, dragStarts = 0, dragEnds = 0;
        void sliderValueChanged (juce::Slider*) override   { ++changes; }
        void sliderDragStarted (juce::Slider*) override    { ++dragStarts; }
        void sliderDragEnded (juce::Slider*) override      { ++dragEnds; }
    };

    struct CountingChangeListener : juce::ChangeListener
    {
        int messages = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override  { ++messages; }
    };

    /** A parent that records double-clicks handed to it. */
    struct RecordingParent : juce::Component
    {
        int doubleClicks = 0, wheelMoves = 0;
        void mouseDoubleClick (const juce::MouseEvent&) override  { ++doubleClicks; }
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override  { ++wheelMoves; }
    };
}
