#include "SetupVarianceSlider.h"

SetupVarianceSlider::SetupVarianceSlider (const juce::String& name)
    : LabelledSlider (name, { {}, 14.0f, juce::Justification::centredRight, juce::Colour (251, 149, 50), juce::Colours::transparentBlack, 1.0f, true, 70, 20 })
{
}
