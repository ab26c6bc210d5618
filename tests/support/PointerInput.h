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

    /** Presses at `from`, moves with the button held to `to` in small steps, as a hand drags,
        and releases there (both in the coordinates of `target`, which must be showing). */
    inline void dragAt (juce::Component& target, juce::Point<int> from, juce::Point<int> to)
    {
        auto* peer = target.getPeer();

        if (peer == nullptr)
            return;

        const auto send = [peer, &target] (juce::Point<int> at, juce::ModifierKeys mods)
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                    peer->getComponent().getLocalPoint (&target, at).toFloat(), mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    (juce::int64) juce::Time::getMillisecondCounter());
        };

        constexpr int steps = 10;
        const juce::ModifierKeys held (juce::ModifierKeys::leftButtonModifier);
        send (from, held);

        for (int step = 1; step <= steps; ++step)
            send (from + (to - from) * step / steps, held);

        send (to, {});
    }

    /** Presses and releases at the centre of `target`, which must be showing in a window. */
    inline void click (juce::Component& target, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        clickAt (target, target.getLocalBounds().getCentre(), buttons);
    }
}
