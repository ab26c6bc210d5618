#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A linear slider drawn as its thumb alone: the square thumb image at the slider's full
    height, moving horizontally with the thumb position; no track. */
class SetupSliderThumbLookAndFeel : public juce::LookAndFeel_V3
{
public:
    SetupSliderThumbLookAndFeel();

    /** Draws another thumb image instead of the embedded one. */
    explicit SetupSliderThumbLookAndFeel (juce::Image thumb);

    void drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float,
                                     juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                juce::Slider&) override;

    const juce::Image image;
};
