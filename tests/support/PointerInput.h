#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Clicks as a mouse delivers them: to the window under the pointer, which finds the component
    there, moves the keyboard focus as a real click does and passes the press and release on. */
namespace PointerInput
{
    /** Sends the window under `target` the buttons `buttons` held at `at` (in the coordinates
        of `target`), which must be showing in a window: none for a release. */
    inline void sendAt (juce::Component& target, juce::Point<int> at, juce::ModifierKeys buttons)
    {
        auto* peer = target.getPeer();

        if (peer == nullptr)
            return;

        const auto inWindow = peer->getComponent().getLocalPoint (&target, at).toFloat();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                (juce::int64) juce::Time::getMillisecondCounter());
    }

    /** Presses at `from`, moves with the button held to `to` in small steps, as a hand drags,
        and releases there (both in the coordinates of `target`, which must be showing). */
    inline void dragAt (juce::Component& target, juce::Point<int> from, juce::Point<int> to)
    {
        constexpr int steps = 10;
        const juce::ModifierKeys held (juce::ModifierKeys::leftButtonModifier);
        sendAt (target, from, held);

        for (int step = 1; step <= steps; ++step)
            sendAt (target, from + (to - from) * step / steps, held);

        sendAt (target, to, {});
    }

    /** Presses and releases at `at` (in the coordinates of `target`), which must be showing
        in a window. */
    inline void clickAt (juce::Component& target, juce::Point<int> at,
                         juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        sendAt (target, at, buttons);
        sendAt (target, at, {});
    }

    /** A button held down at `at` (in the coordinates of `target`, which must be showing in a
        window) for as long as it lives, released where it was pressed. */
    class HeldButton
    {
    public:
        HeldButton (juce::Component& targetToUse, juce::Point<int> atToUse,
                    juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
            : target (&targetToUse), at (atToUse)
        {
            sendAt (targetToUse, at, buttons);
        }

        ~HeldButton()
        {
            if (target != nullptr)
                sendAt (*target, at, {});
        }

        HeldButton (const HeldButton&) = delete;
        HeldButton& operator= (const HeldButton&) = delete;

    private:
        juce::Component::SafePointer<juce::Component> target;
        juce::Point<int> at;
    };

    /** Presses and releases at the centre of `target`, which must be showing in a window. */
    inline void click (juce::Component& target, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        clickAt (target, target.getLocalBounds().getCentre(), buttons);
    }
}
