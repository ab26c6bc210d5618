/*
 * Draws the progress box and turns Cancel or Escape into a single onCancel call. begin() must come
 * before each run, as it empties the bar and enables the button that cancel() disables. Box, bar
 * and button are all worked out from the component's size.
 */
#include "ShareProgress.h"

ShareProgress::ShareProgress()
{
    cancelButton.onClick = [this] { cancel(); };
    addAndMakeVisible (cancelButton);
    setWantsKeyboardFocus (true);
}

void ShareProgress::begin()
{
    progress = 0.0;
    cancelButton.setEnabled (true);
    setVisible (true);
    toFront (true);
}

void ShareProgress::setProgress (double proportion)
{
    progress = juce::jlimit (0.0, 1.0, proportion);
    repaint (barBounds());
}

void ShareProgress::cancel()
{
    // The button's enabled state doubles as the flag for "not cancelled yet", so a second Escape
    // does nothing until begin() is called again.
    if (! cancelButton.isEnabled())
        return;

    cancelButton.setEnabled (false);

    if (onCancel != nullptr)
        onCancel();
}

bool ShareProgress::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;

    cancel();
    return true;
}

juce::Rectangle<int> ShareProgress::boxBounds() const
{
    return getLocalBounds().withSizeKeepingCentre (juce::roundToInt (getWidth() * 0.3), juce::roundToInt (getHeight() * 0.2));
}

void ShareProgress::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x80000000));

    const auto box = boxBounds();
    g.setColour (juce::Colour (0xff2b2b2b));
    g.fillRect (box);
    g.setColour (juce::Colour (0xff6b6b6b));
    g.drawRect (box);

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font ((float) juce::jmax (10, box.getHeight() / 8), juce::Font::bold));
    g.drawText (title, box.withHeight (box.getHeight() / 3), juce::Justification::centred);

    const auto bar = barBounds();
    g.setColour (juce::Colour (0xffeeeeee));
    g.fillRect (bar);
    g.setColour (juce::Colour (0xff4a90d9));
    g.fillRect (bar.withWidth (juce::roundToInt (bar.getWidth() * progress)));
}

juce::Rectangle<int> ShareProgress::barBounds() const
{
    const auto box = boxBounds();
    // On a page of 1000 by 600 the box is 300 by 120 at (350, 240), which puts the bar at (380,
    // 290), 240 by 20.
    return { box.getX() + box.getWidth() / 10, box.getY() + box.getHeight() * 5 / 12, box.getWidth() * 8 / 10, box.getHeight() / 6 };
}

void ShareProgress::resized()
{
    const auto box = boxBounds();
    const auto row = box.getHeight() / 6;
    cancelButton.setBounds (box.withSizeKeepingCentre (box.getWidth() / 4, row).withY (box.getY() + box.getHeight() * 3 / 4 - row / 2));
}
