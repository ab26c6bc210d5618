/*
 * Changes a slider's drag style in place from a text, but only when the slider already has one of
 * the three rotary styles.
 */
#include "KnobBehaviour.h"

namespace
{
    bool isRotary (juce::Slider::SliderStyle style)
    {
        return style == juce::Slider::Rotary || style == juce::Slider::RotaryHorizontalDrag
               || style == juce::Slider::RotaryVerticalDrag;
    }
}

void KnobBehaviour::apply (juce::Slider& slider, const juce::String& behaviour)
{
    if (! isRotary (slider.getSliderStyle()))
        return;

    // The match is exact, capitals included; "vertical" leaves the style alone.
    if (behaviour == "Rotary")            slider.setSliderStyle (juce::Slider::Rotary);
    else if (behaviour == "Vertical")     slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    else if (behaviour == "Horizontal")   slider.setSliderStyle (juce::Slider::RotaryHorizontalDrag);
}
