/*
 * Builds a slider that paints nothing of itself and shows only the label laid over it, whose font
 * follows the field's height.
 */
#include "Qln52_NumSlider.h"

Qln52_NumSlider::Qln52_NumSlider (const juce::String& name)
    : juce::Slider (name)
{
    label.setFont (juce::Font (14.0f, juce::Font::plain));
    label.setJustificationType (juce::Justification::centred);
    label.setMinimumHorizontalScale (1.0f);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::textColourId, juce::Colour (195, 150, 4));
    label.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
    // This runs resized at once, which replaces the 14 set above: a height of 20 / 1.6 gives 12.5.
    setSize (55, 20);
}

void Qln52_NumSlider::paint (juce::Graphics&)
{
}

void Qln52_NumSlider::resized()
{
    label.setBounds (getLocalBounds());
    label.setFont (label.getFont().withHeight ((float) getHeight() / 1.6f));
}
