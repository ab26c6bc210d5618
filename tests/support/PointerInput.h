#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Clicks as a mouse delivers them: to the window under the pointer, which finds the component
    there, moves the keyboard focus as a real click does and passes the press and release on. */
namespace PointerInput
{
    /** Presses and releases at `at` (in the coordinates of `target`), which must be showing
        in a window. */
    inline void clickAt (juce::Component& target, juce::Point<int> at,
                         juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        auto* peer = target.getPeer();

        if (peer == nullptr)
            return;

        const auto inWindow = peer->getComponent().getLocalPoint (&target, at).toFloat();
        const auto send = [peer, inWindow] (juce::ModifierKeys mods)
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow, mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    (juce::int64) juce::Time::getMillisecondCounter());
        };

        send (buttons);
        send ({});
    }

    /** Presses and releases at the centre of `target`, which must be showing in a window. */
    inline void click (juce::Component& target, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        clickAt (target, target.getLocalBounds().getCentre(), buttons);
    }
}
