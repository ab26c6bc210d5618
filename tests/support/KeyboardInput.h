#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keys as a keyboard delivers them: to the window of the component that holds the keyboard
    focus, which offers them to that component and, while unused, to its parents (or to the
    modal component in front of it). */
namespace KeyboardInput
{
    /** False when nothing used the key. While nothing on screen holds the focus the key goes
        to `window`, as the window system sends it to the focused window; without one, nowhere. */
    inline bool press (const juce::KeyPress& key, juce::ComponentPeer* window = nullptr)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        auto* peer = focused != nullptr ? focused->getPeer() : window;
        return peer != nullptr && peer->handleKeyPress (key);
    }

    inline void type (const juce::String& text, juce::ComponentPeer* window = nullptr)
    {
        for (auto character : text)
            press (juce::KeyPress ((int) character, 0, character), window);
    }

    inline const juce::KeyPress selectAll { 'a', juce::ModifierKeys::commandModifier, 0 };
    inline const juce::KeyPress returnKey { juce::KeyPress::returnKey };
}
