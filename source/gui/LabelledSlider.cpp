/*
 * Dresses a slider's covering label from a style record and keeps the label at the slider's full
 * size. Construction ends by setting the size, which runs the layout once.
 */
#include "LabelledSlider.h"

LabelledSlider::LabelledSlider (const juce::String& name, const LabelStyle& style)
    : juce::Slider (name), label (style.labelName), fontFollowsHeight (style.fontFollowsHeight),
      keepsLabelHeight (style.displayFontKeepsLabelHeight)
{
    label.setFont (juce::Font (style.fontHeight, juce::Font::plain));
    label.setJustificationType (style.justification);

    if (style.minimumHorizontalScale > 0.0f)
        label.setMinimumHorizontalScale (style.minimumHorizontalScale);

    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::textColourId, style.textColour);
    label.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label.setColour (juce::TextEditor::backgroundColourId, style.editorBackground);
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
    setSize (style.width, style.height);
}

void LabelledSlider::resized()
{
    label.setBounds (getLocalBounds());

    // This replaces the style's font height as soon as the constructor sets the size: a 20-pixel
    // field gets 20 / 1.6 = 12.5.
    if (fontFollowsHeight)
        label.setFont (label.getFont().withHeight ((float) getHeight() / 1.6f));
}
