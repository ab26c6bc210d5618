#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The pitch and modulation wheels: a linear slider of range 0..16383 drawn as one frame
    of a 128-frame strip (0 shows frame 0, 8192 frame 64, 16383 frame 127); no thumb. */
class Wheel_LookAndFeel : public juce::LookAndFeel_V3
{
public:
    Wheel_LookAndFeel();

    /** Draws from another strip of the same layout instead of the embedded one. */
    explicit Wheel_LookAndFeel (juce::Image strip);

    void drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float,
                                     juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int, int, int, int, float, float, float,
                                juce::Slider::SliderStyle, juce::Slider&) override;

    static constexpr int frames = 128;
    const juce::Image image;
};
