#include "Qln52Slider.h"

Qln52Slider::Qln52Slider (const juce::String& name)
    : juce::Slider (name)
{
}
