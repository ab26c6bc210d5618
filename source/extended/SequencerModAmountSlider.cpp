#include "SequencerModAmountSlider.h"

SequencerModAmountSlider::SequencerModAmountSlider (const juce::String& name)
    : LabelledSlider (name, { "new label", 13.0f, juce::Justification::centredLeft, juce::Colour (251, 149, 50), juce::Colours::transparentBlack, 0.0f, false, 40, 20, false })
{
}
