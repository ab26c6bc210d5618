#include "ImageStrip.h"
#include <map>

namespace
{
    /** Every embedded image, decoded at its first load and kept until the framework shuts
        down. The framework's own image cache drops an image nobody holds, so each editor
        opened later would decode its strips again. Keyed by the resource's address, which
        names one embedded resource for the life of the process. */
    class DecodedImages : private juce::DeletedAtShutdown
    {
    public:
        ~DecodedImages() override   { clearSingletonInstance(); }

        juce::Image get (const void* data, int size)
        {
            const juce::ScopedLock lock (mutex);
            auto& image = images[data];

            if (! image.isValid())
                image = juce::ImageFileFormat::loadFrom (data, (size_t) juce::jmax (0, size));

            return image;
        }

        JUCE_DECLARE_SINGLETON (DecodedImages, false)

    private:
        juce::CriticalSection mutex;
        std::map<const void*, juce::Image> images;
    };

    JUCE_IMPLEMENT_SINGLETON (DecodedImages)
}

juce::Image ImageStrip::load (const void* pngData, int size)
{
    return DecodedImages::getInstance()->get (pngData, size);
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
