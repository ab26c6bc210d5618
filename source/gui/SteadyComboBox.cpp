/*
 * Compares the label's recorded sources with the current ones to decide whether a rebuild is
 * needed.
 */
#include "SteadyComboBox.h"

SteadyComboBox::SteadyComboBox (const juce::String& name)
    : juce::ComboBox (name)
{
    // The base constructor has already built the first label, so its sources are recorded here.
    labelBuiltFrom = currentLabelSource();
}

SteadyComboBox::LabelSource SteadyComboBox::currentLabelSource()
{
    return { &getLookAndFeel(), findColour (juce::ComboBox::textColourId), findColour (juce::TextEditor::highlightColourId) };
}

void SteadyComboBox::lookAndFeelChanged()
{
    labelBuiltFrom = currentLabelSource();
    juce::ComboBox::lookAndFeelChanged();
}

void SteadyComboBox::parentHierarchyChanged()
{
    if (! (currentLabelSource() == labelBuiltFrom))
        lookAndFeelChanged();
}

void SteadyComboBox::colourChanged()
{
    // Other colours still affect the box's own drawing, so it repaints.
    if (currentLabelSource() == labelBuiltFrom)
        repaint();
    else
        lookAndFeelChanged();
}
