#include "NoConnectionWindow.h"

NoConnectionWindow::NoConnectionWindow (juce::Component* parent)
{
    messageLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    messageLabel.setJustificationType (juce::Justification::centred);
    messageLabel.setEditable (false);
    messageLabel.setFont (juce::Font (24.0f));
    // The long line only just fits its box, so it gets the box's whole width.
    messageLabel.setBorderSize ({});
    messageLabel.setText ("The Editor cannot connect to the hardware. \n"
                          "Please connect your Quillatern 52 and set MIDI In and Out on Setup page.\n",
                          juce::dontSendNotification);
    addAndMakeVisible (messageLabel);

    continueButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffbabcff));
    continueButton.setColour (juce::TextButton::textColourOffId, juce::Colours::black);
    continueButton.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
    continueButton.addListener (this);
    addAndMakeVisible (continueButton);

    // The keys go to the cover itself, which answers them for its one button.
    continueButton.setWantsKeyboardFocus (false);
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    setSize (1440, 852);
    jassert (parent != nullptr);
    setBounds (parent->getBounds());
    setAlwaysOnTop (true);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

NoConnectionWindow::~NoConnectionWindow()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void NoConnectionWindow::setMessage (const juce::String& message)
{
    messageLabel.setText (message, juce::dontSendNotification);
}

void NoConnectionWindow::showContinueButton (bool shouldShow)
{
    continueButton.setVisible (shouldShow);

    if (! shouldShow && hasKeyboardFocus (false))
        giveAwayKeyboardFocus();

    takeTheKeysIfItsWindowHasThem();
}

// Shown by being made visible and by being added to a shown editor, in either order.
void NoConnectionWindow::visibilityChanged()
{
    takeTheKeysIfItsWindowHasThem();
}

void NoConnectionWindow::parentHierarchyChanged()
{
    takeTheKeysIfItsWindowHasThem();
}

void NoConnectionWindow::takeTheKeys()
{
    askedForTheKeys = true;
    takeTheKeysIfItsWindowHasThem();
}

bool NoConnectionWindow::wantsTheKeys() const
{
    return askedForTheKeys || continueButton.isVisible();
}

// Grabbing the focus while the window lacks it would make the window system move its input
// focus here, away from the window the user is typing in.
void NoConnectionWindow::takeTheKeysIfItsWindowHasThem()
{
    auto* window = getPeer();

    if (wantsTheKeys() && isShowing() && ! hasKeyboardFocus (true) && window != nullptr && window->isFocused())
        grabKeyboardFocus();
}

// When its window is focused again, the framework gives the keys back to the control that had
// them, or to the first that takes them; the cover takes them from there.
void NoConnectionWindow::globalFocusChanged (juce::Component* focusedComponent)
{
    if (focusedComponent != nullptr && focusedComponent->getPeer() == getPeer())
        takeTheKeysIfItsWindowHasThem();
}

bool NoConnectionWindow::keyPressed (const juce::KeyPress& key)
{
    // Tab would lead to the controls under the cover.
    if (key.getKeyCode() == juce::KeyPress::tabKey)
        return true;

    if (! continueButton.isVisible() || (key != juce::KeyPress::returnKey && key != juce::KeyPress::escapeKey))
        return false;

    continueButton.triggerClick();
    return true;
}

void NoConnectionWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xad000000));
}

void NoConnectionWindow::resized()
{
    const auto w = [this] (double proportion) { return (int) (getWidth() * proportion); };
    const auto h = [this] (double proportion) { return (int) (getHeight() * proportion); };

    // The text follows the width so the message keeps its line breaks at any window size.
    messageLabel.setFont (juce::Font (24.0f * (float) getWidth() / 1440.0f));
    messageLabel.setBounds (w (0.22), h (0.3732), w (0.54), h (0.0822));
    continueButton.setBounds (w (0.4722), h (0.4695), w (0.05), h (0.0282));
}

void NoConnectionWindow::buttonClicked (juce::Button*)
{
    setVisible (false);
}
