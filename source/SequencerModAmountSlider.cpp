/*
 * Builds a slider whose own face stays unpainted, with a label stretched over it as the visible
 * part; the font keeps its height of 13 when the field is resized.
 */
#include "SequencerModAmountSlider.h"

SequencerModAmountSlider::SequencerModAmountSlider (const juce::String& name)
    : juce::Slider (name)
{
    amount_l.setFont (juce::Font (13.0f, juce::Font::plain));
    amount_l.setJustificationType (juce::Justification::centredLeft);
    // The leading 00 is the alpha, so this background is invisible whatever its red, green and
    // blue.
    amount_l.setColour (juce::Label::backgroundColourId, juce::Colour (0x00ad7b7b));
    amount_l.setColour (juce::Label::textColourId, juce::Colour (251, 149, 50));
    amount_l.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    amount_l.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    amount_l.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (amount_l);
    setSize (40, 20);
}

void SequencerModAmountSlider::paint (juce::Graphics&)
{
}

void SequencerModAmountSlider::resized()
{
    amount_l.setBounds (getLocalBounds());
}
