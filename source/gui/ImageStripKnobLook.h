#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws a rotary slider of range 0..16383 as one frame of a 128-frame strip. Values
    0..16383 use frames 3..124, so the strip's first and last frames are spare travel;
    values outside the range are clamped to the strip. */
class ImageStripKnobLook : public juce::LookAndFeel_V2
{
public:
    explicit ImageStripKnobLook (juce::Image strip);

    void drawRotarySlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) override;

    static constexpr int frames = 128;
    const juce::Image image;
};
