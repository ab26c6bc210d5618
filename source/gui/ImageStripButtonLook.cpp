/*
 * Turns a button's toggle and mouse state into a frame of the strip, and draws nothing when the
 * strip is invalid.
 */
#include "ImageStripButtonLook.h"
#include "ImageStrip.h"

ImageStripButtonLook::ImageStripButtonLook (juce::Image strip)
    : image (std::move (strip))
{
}

void ImageStripButtonLook::drawImageButton (juce::Graphics& g, juce::Image*, int, int, int, int,
                                            const juce::Colour&, float, juce::ImageButton& button)
{
    if (! image.isValid())
        return;

    const auto h = ImageStrip::frameHeight (image, frames);
    // On and held gives 2 + 1, frame 3.
    const auto frame = (button.getToggleState() ? 2 : 0) + (button.isDown() ? 1 : 0);
    ImageStrip::drawRows (g, image, frame * h, h, button.getLocalBounds());
}
