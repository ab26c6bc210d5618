/*
 * Draws a slider as one frame of a strip, its value serving as the frame number.
 */
#include "ImageStripSwitchLook.h"
#include "ImageStrip.h"

ImageStripSwitchLook::ImageStripSwitchLook (juce::Image strip, int frameCount)
    : frames (frameCount), image (std::move (strip))
{
}

void ImageStripSwitchLook::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                             juce::Slider& slider)
{
    g.setColour (juce::Colours::black);
    const auto h = ImageStrip::frameHeight (image, frames);
    // With frames 40 rows high, value 2 draws rows 80 to 119.
    ImageStrip::drawRows (g, image, (int) (slider.getValue() * h), h, slider.getLocalBounds());
}
