/*
 * Picks a strip frame from the slider's value and stretches it over the whole slider.
 */
#include "ImageStripKnobLook.h"
#include "ImageStrip.h"

ImageStripKnobLook::ImageStripKnobLook (juce::Image strip)
    : image (std::move (strip))
{
}

void ImageStripKnobLook::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                           juce::Slider& slider)
{
    g.setColour (juce::Colours::black);
    const auto h = ImageStrip::frameHeight (image, frames);
    // Value 8192 gives 61 + 3, frame 64; 16383 truncates to 121 + 3, frame 124.
    const auto index = (int) (slider.getValue() / 16384.0 * 122.0) + 3;
    ImageStrip::drawRows (g, image, ImageStrip::clampedRow (image, index, h), h, slider.getLocalBounds());
}
