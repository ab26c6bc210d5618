#include "Qln52_NumSlider.h"

Qln52_NumSlider::Qln52_NumSlider (const juce::String& name)
    : LabelledSlider (name, { "new label", 14.0f, juce::Justification::centred, juce::Colour (195, 150, 4), juce::Colours::white, 1.0f, true, 55, 20 })
{
}
