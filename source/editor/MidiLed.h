#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The logo at the top right of the editor, lit for a moment whenever a channel message
    arrives from the instrument. The button's toggle state is the LED state. */
class MidiLed : public juce::Component,
                public juce::MultiTimer,
                public juce::ChangeBroadcaster,
                public juce::ChangeListener,
                public juce::Button::Listener
{
public:
    static constexpr int litMilliseconds = 50;

    MidiLed();

    /** Lights the LED; callable from any thread. Triggers before the message thread gets
        to it collapse into one flash. */
    void triggerLed();

    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback (int timerId) override;
    void buttonClicked (juce::Button*) override;

    juce::ImageButton led { "led" };

private:
    static constexpr int darkenTimer = 2;
    juce::uint32 darkAt = 0;
};
