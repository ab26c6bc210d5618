/*
 * Draws a slider as one scaled image and leaves the background empty, so no track appears. Both
 * constructors end in the one that stores the image.
 */
#include "SetupSliderThumbLookAndFeel.h"
#include "BinaryData.h"
#include "ImageStrip.h"

SetupSliderThumbLookAndFeel::SetupSliderThumbLookAndFeel()
    : SetupSliderThumbLookAndFeel (ImageStrip::load (BinaryData::slider_knob_png, BinaryData::slider_knob_pngSize))
{
}

SetupSliderThumbLookAndFeel::SetupSliderThumbLookAndFeel (juce::Image thumb)
    : image (std::move (thumb))
{
}

void SetupSliderThumbLookAndFeel::drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float,
                                                              juce::Slider::SliderStyle, juce::Slider&)
{
}

void SetupSliderThumbLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int, int, int, int, float sliderPos,
                                                         float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    // Without an image its height would be zero, and the scale below divides by it.
    if (! image.isValid())
        return;

    g.setColour (juce::Colours::black);
    const auto scale = (float) slider.getHeight() / (float) image.getHeight();
    // The left edge is at nine tenths of the thumb position, so a sliderPos of 100 draws at x =
    // 90.
    g.drawImage (image, (int) (0.9 * (double) sliderPos), 0,
                 (int) ((float) image.getWidth() * scale), (int) ((float) image.getHeight() * scale),
                 0, 0, image.getWidth(), image.getHeight());
}
