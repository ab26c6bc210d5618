#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws a rotary switch: the slider's value n (range 0 .. frames - 1) shows frame n. */
class ImageStripSwitchLook : public juce::LookAndFeel_V2
{
public:
    ImageStripSwitchLook (juce::Image strip, int frameCount);

    void drawRotarySlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) override;

    const int frames;
    const juce::Image image;
};
