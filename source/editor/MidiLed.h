#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

/** The logo at the top right of the editor, lit for a moment whenever a channel message
    arrives from the instrument. The button's toggle state is the LED state. */
class MidiLed : public juce::Component,
                public juce::MultiTimer,
                public juce::ChangeBroadcaster,
                public juce::ChangeListener,
                public juce::Button::Listener
{
public:
    static constexpr int litMilliseconds = 50, darkenTimer = 2;
    using Clock = std::function<juce::uint32()>;

    /** The clock the flash is timed by: the system's millisecond counter, unless a caller
        that steps the timer itself needs another. */
    explicit MidiLed (Clock clock = juce::Time::getMillisecondCounter);

    /** Lights the LED; callable from any thread. Triggers before the message thread gets
        to it collapse into one flash. */
    void triggerLed();

    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback (int timerId) override;
    void buttonClicked (juce::Button*) override;

    juce::ImageButton led { "led" };

private:
    const Clock now;
    juce::uint32 darkAt = 0;
};
