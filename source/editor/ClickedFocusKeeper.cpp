#include "ClickedFocusKeeper.h"

ClickedFocusKeeper::ClickedFocusKeeper (juce::Component& windowToWatch) : window (windowToWatch)
{
    window.addMouseListener (this, true);
    window.addKeyListener (this);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

ClickedFocusKeeper::~ClickedFocusKeeper()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    window.removeKeyListener (this);
    window.removeMouseListener (this);
}

juce::Component* ClickedFocusKeeper::controlToBeHandedTheKeys() const
{
    auto* peer = window.getPeer();
    return peer != nullptr ? peer->getLastFocusedSubcomponent() : nullptr;
}

void ClickedFocusKeeper::rememberWhatTheClickFocused()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    const bool inTheWindow = focused != nullptr && (focused == &window || window.isParentOf (focused));

    // The framework hands the keys back to that one anyway: nothing to keep.
    clicked = inTheWindow && focused != controlToBeHandedTheKeys() ? focused : nullptr;
}

void ClickedFocusKeeper::mouseDown (const juce::MouseEvent&)
{
    rememberWhatTheClickFocused();
}

void ClickedFocusKeeper::mouseUp (const juce::MouseEvent&)
{
    // When the window's focus came back between press and release, the framework's choice
    // holds the keys now: what the press chose stays remembered.
    if (juce::Component::getCurrentlyFocusedComponent() != controlToBeHandedTheKeys())
        rememberWhatTheClickFocused();
}

void ClickedFocusKeeper::mouseDoubleClick (const juce::MouseEvent& event)
{
    mouseUp (event);
}

bool ClickedFocusKeeper::keyPressed (const juce::KeyPress&, juce::Component*)
{
    // A key the controls did not use (Tab among them) moves the keys as the user means.
    clicked = nullptr;
    return false;
}

void ClickedFocusKeeper::globalFocusChanged (juce::Component* focused)
{
    if (clicked == nullptr || focused == clicked)
        return;

    auto* control = clicked.getComponent();
    clicked = nullptr;

    if (focused != nullptr && focused == controlToBeHandedTheKeys()
        && control->isShowing() && control->getWantsKeyboardFocus())
        control->grabKeyboardFocus();
}
