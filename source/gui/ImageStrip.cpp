#include "ImageStrip.h"

juce::Image ImageStrip::load (const void* pngData, int size)
{
    return juce::ImageCache::getFromMemory (pngData, size);
}

int ImageStrip::frameHeight (const juce::Image& strip, int frames)
{
    return strip.getHeight() / frames;
}

void ImageStrip::drawRows (juce::Graphics& g, const juce::Image& strip, int y, int h, juce::Rectangle<int> target)
{
    if (strip.isValid())
        g.drawImage (strip, target.getX(), target.getY(), target.getWidth(), target.getHeight(),
                     0, y, strip.getWidth(), h, false);
}

int ImageStrip::clampedRow (const juce::Image& strip, int index, int h)
{
    return juce::jlimit (0, juce::jmax (0, strip.getHeight() - h), index * h);
}
