#pragma once

#include <juce_graphics/juce_graphics.h>
#include <functional>
#include <vector>

/** Every picture the interface draws, painted in code so that the committed PNGs can be
    regenerated bit for bit. A picture is a vertical strip of equal frames; a single image
    is a strip of one frame. No unseeded randomness and no text but in the embedded fonts go into a
    picture, so the output does not depend on the machine's fonts or the run. */
class Artwork
{
public:
    /** Paints frame `frame` of `frames` into (0, 0, width, height). */
    using FramePainter = std::function<void (juce::Graphics&, float width, float height, int frame, int frames)>;

    struct Picture
    {
        juce::String fileName;   // as embedded: "knob_big.png" becomes BinaryData::knob_big_png
        int width, frameHeight, frames;
        FramePainter paint;
        /** Where the picture prints its captions' ink; none for a picture without words. */
        std::function<std::vector<juce::Rectangle<float>>()> captionInks = {};

        int height() const noexcept  { return frameHeight * frames; }
    };

    static const std::vector<Picture>& catalogue();

    static juce::Image render (const Picture&);
    static juce::MemoryBlock encodePng (const juce::Image&);

    /** Writes every picture into `folder`; false when a file could not be written. */
    static bool writeAll (const juce::File& folder);
};
