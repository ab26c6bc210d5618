/*
 * Dims the covered component and shows a message, with an OK button for the synchronisation
 * warning. The warning type set at construction or by warnNeedGetSync decides whether a click does
 * anything. OK posts a command to the parent and hides the window, which does not delete itself.
 */
#include "WarningWindow.h"

WarningWindow::WarningWindow (juce::Component* parent, int type)
{
    messageLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    messageLabel.setJustificationType (juce::Justification::centred);
    messageLabel.setEditable (false);
    messageLabel.setFont (juce::Font (22.0f));
    addAndMakeVisible (messageLabel);

    okButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffbabcff));
    okButton.setColour (juce::TextButton::textColourOffId, juce::Colours::black);
    okButton.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
    okButton.addListener (this);
    // Added hidden: the button appears only once warnNeedGetSync has given it a text.
    addChildComponent (okButton);

    setSize (1440, 852);
    jassert (parent != nullptr);
    setBounds (parent->getBounds());
    setAlwaysOnTop (true);
    // Held without ownership and used again on a click, so the parent must still exist then.
    parentComponent = parent;

    if (type == syncWarning)
        warnNeedGetSync();
}

void WarningWindow::warnNeedGetSync()
{
    warningType = syncWarning;
    setMessage (juce::String ("The Editor and Quillatern 52 are not synchronized.") + "\n"
                + "Click OK to get all presets from the hardware.");
    placeChildren (0.3735, 0.1);
    okButton.setButtonText ("OK");
    okButton.setVisible (true);
}

void WarningWindow::setMessage (const juce::String& message)
{
    messageLabel.setText (message, juce::dontSendNotification);
}

void WarningWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xbd000000));
}

void WarningWindow::resized()
{
    placeChildren (0.3732, 0.0998);
}

void WarningWindow::placeChildren (double labelY, double labelHeight)
{
    const auto w = [this] (double proportion) { return (int) (getWidth() * proportion); };
    const auto h = [this] (double proportion) { return (int) (getHeight() * proportion); };

    messageLabel.setBounds (w (0.1), h (labelY), w (0.8), h (labelHeight));
    // The height is kept within 20 to 24 pixels: a width of 1440 gives 57, cut to 24.
    okButton.setBounds (w (0.4722), h (0.49), w (0.07), juce::jlimit (20, 24, w (0.04)));
}

void WarningWindow::buttonClicked (juce::Button*)
{
    if (warningType != syncWarning)
        return;

    // Posting returns at once; the parent handles the command later from the message loop, after
    // this window is hidden.
    parentComponent->postCommandMessage (getAllPresetsCommand);
    setVisible (false);
}
