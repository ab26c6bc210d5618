#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps the keys with the control a click inside a host's window gave them to.

    Hosts that show the editor's window inside one of their own take the window system's input
    focus at each click into it. The framework then keeps, as the control to give the keys back
    to, the one that had them then; the click gives them to the control under it and takes the
    input focus back for the window, and when the window system tells of that focus a moment
    later, the framework hands the keys to the control it kept, so nothing the user types
    reaches the control clicked. When the keys move to that kept control right after a click,
    with no key in between, this gives them back to the control the click chose. */
class ClickedFocusKeeper : private juce::MouseListener,
                           private juce::KeyListener,
                           private juce::FocusChangeListener
{
public:
    /** window: the component the host shows, outliving this. */
    explicit ClickedFocusKeeper (juce::Component& window);
    ~ClickedFocusKeeper() override;

private:
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    void globalFocusChanged (juce::Component* focused) override;

    /** The control the framework gives the keys to when the window's focus comes back. */
    juce::Component* controlToBeHandedTheKeys() const;
    void rememberWhatTheClickFocused();

    juce::Component& window;
    juce::Component::SafePointer<juce::Component> clicked;
};
