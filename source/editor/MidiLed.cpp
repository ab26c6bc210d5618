/*
 * Shows a short flash for each trigger, or for several triggers at once when they come close
 * together. A trigger posts a change message to the object itself; the callback then turns the
 * toggle state on and sets the time to go dark, which the timer waits for.
 */
#include "MidiLed.h"
#include "BinaryData.h"
#include "ImageStrip.h"

MidiLed::MidiLed (Clock clock)
    : now (std::move (clock))
{
    const auto unlit = ImageStrip::load (BinaryData::drelLogoMidiMonitorOff_png, BinaryData::drelLogoMidiMonitorOff_pngSize);
    const auto lit = ImageStrip::load (BinaryData::drelLogoMidiMonitorOn_png, BinaryData::drelLogoMidiMonitorOn_pngSize);
    led.setImages (false, true, true,
                   unlit, 1.0f, juce::Colours::transparentBlack,
                   {}, 1.0f, juce::Colours::transparentBlack,
                   lit, 1.0f, juce::Colours::transparentBlack);
    led.addListener (this);
    led.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (led);

    setSize (60, 60);
    addChangeListener (this);
}

void MidiLed::triggerLed()
{
    sendChangeMessage();
}

void MidiLed::resized()
{
    led.setBounds (getLocalBounds());
}

void MidiLed::changeListenerCallback (juce::ChangeBroadcaster*)
{
    led.setToggleState (true, juce::dontSendNotification);
    // A trigger during a flash moves this time on, so the LED goes dark 50 ms after the latest
    // one.
    darkAt = now() + (juce::uint32) litMilliseconds;
    startTimer (darkenTimer, litMilliseconds);
}

void MidiLed::timerCallback (int timerId)
{
    if (timerId != darkenTimer)
        return;

    // The framework's timer can fire early when it has been idle; wait out the rest.
    const auto remaining = (int) (darkAt - now());

    // The unsigned difference stays right when the millisecond counter wraps. A timer that fires 3
    // ms early leaves 3 and is started again for that long.
    if (remaining > 0)
    {
        startTimer (darkenTimer, remaining);
        return;
    }

    led.setToggleState (false, juce::dontSendNotification);
    stopTimer (darkenTimer);
}

void MidiLed::buttonClicked (juce::Button*)
{
    // The LED only shows; it never takes clicks, so there is nothing to do.
}
