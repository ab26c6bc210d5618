/*
 * Builds a slider with an empty paint, so that only the right-aligned label covering it is seen.
 */
#include "SetupVarianceSlider.h"

SetupVarianceSlider::SetupVarianceSlider (const juce::String& name)
    : juce::Slider (name)
{
    value_l.setFont (juce::Font (14.0f, juce::Font::plain));
    value_l.setJustificationType (juce::Justification::centredRight);
    // At 1.0 the label does not squeeze a long value sideways to make it fit.
    value_l.setMinimumHorizontalScale (1.0f);
    value_l.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    value_l.setColour (juce::Label::textColourId, juce::Colour (251, 149, 50));
    value_l.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    value_l.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    value_l.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (value_l);
    setSize (70, 20);
}

void SetupVarianceSlider::paint (juce::Graphics&)
{
}

void SetupVarianceSlider::resized()
{
    value_l.setBounds (getLocalBounds());
    // A field 20 high gets 20 / 1.6 = 12.5. The constructor's setSize already comes through here,
    // so its 14 does not last.
    value_l.setFont (value_l.getFont().withHeight ((float) getHeight() / 1.6f));
}
