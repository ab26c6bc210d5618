/*
 * Paints a slider as one frame of an image strip, chosen from the slider's value alone: the
 * positions JUCE passes in are ignored.
 */
#include "Wheel_LookAndFeel.h"
#include "BinaryData.h"
#include "ImageStrip.h"

Wheel_LookAndFeel::Wheel_LookAndFeel()
    : Wheel_LookAndFeel (ImageStrip::load (BinaryData::wheel_png, BinaryData::wheel_pngSize))
{
}

Wheel_LookAndFeel::Wheel_LookAndFeel (juce::Image strip)
    : image (std::move (strip))
{
}

void Wheel_LookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int, int, int, int, float, float, float,
                                                    juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto h = ImageStrip::frameHeight (image, frames);
    // Values from 16320 up round to 128, one past the last frame, so the index needs the clamp
    // below.
    const auto index = juce::roundToInt (slider.getValue() / 16383.0 * 128.0);
    ImageStrip::drawRows (g, image, ImageStrip::clampedRow (image, index, h), h, slider.getLocalBounds());
}

// Left empty so that the base class draws no thumb over the frame.
void Wheel_LookAndFeel::drawLinearSliderThumb (juce::Graphics&, int, int, int, int, float, float, float,
                                               juce::Slider::SliderStyle, juce::Slider&)
{
}
