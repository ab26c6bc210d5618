/*
 * Dims what lies beneath and shows a message, a progress bar and a Cancel button at proportions of
 * its own size. Cancel hides the window, then runs the callback, then tells the processor if there
 * is one. Each change of visibility also decides whether the window wants the keyboard.
 */
#include "ProgressWindow.h"
#include "PluginProcessor.h"

ProgressWindow::ProgressWindow (PluginAudioProcessor* processorToCancel)
    : processor (processorToCancel)
{
    cancelButton.addListener (this);
    addAndMakeVisible (cancelButton);

    messageLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    messageLabel.setJustificationType (juce::Justification::centred);
    messageLabel.setEditable (false);
    messageLabel.setFont (juce::Font (22.0f));
    addAndMakeVisible (messageLabel);

    progressBar.setPercentageDisplay (false);
    progressBar.setTextToDisplay (progressText);
    addAndMakeVisible (progressBar);

    setSize (600, 400);
    setAlwaysOnTop (true);
    setVisible (true);
    toFront (true);
}

void ProgressWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xc0000000));
}

void ProgressWindow::resized()
{
    const auto w = [this] (double proportion) { return (int) (getWidth() * proportion); };
    const auto h = [this] (double proportion) { return (int) (getHeight() * proportion); };

    messageLabel.setBounds (w (0.25), h (0.3499), w (0.5006), h (0.1321));
    progressBar.setBounds (w (0.3), h (0.485), w (0.4), h (0.04));
    // The height follows the width within 18 to 27 pixels: a width of 1440 gives 44, cut to 27.
    cancelButton.setBounds (w (0.4695), h (0.555), w (0.062), juce::jlimit (18, 27, w (0.031)));
}

void ProgressWindow::buttonClicked (juce::Button*)
{
    setVisible (false);

    if (onCancel != nullptr)
        onCancel();

    if (processor != nullptr)
        processor->cancellGet();
}

void ProgressWindow::visibilityChanged()
{
    // While shown it holds the focus, so the arrow keys cannot step the pages beneath.
    const bool shown = isVisible() && (isShowing() || isOnDesktop());
    // This must come before the grab, since a component that does not want the focus is not given
    // it.
    setWantsKeyboardFocus (shown);

    if (shown)
        grabKeyboardFocus();
}

bool ProgressWindow::keyPressed (const juce::KeyPress& key)
{
    // Returning true uses up the plain arrow keys; other keys are passed on.
    return isVisible() && (key == juce::KeyPress::upKey || key == juce::KeyPress::downKey);
}
