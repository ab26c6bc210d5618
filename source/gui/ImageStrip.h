#pragma once

#include <juce_graphics/juce_graphics.h>

/** A vertical strip of equal frames: frame i of n occupies the rows i·h .. (i+1)·h - 1,
    with h = strip height / n. Frames are picked by source rectangle, never cut out. */
struct ImageStrip
{
    /** Decodes an embedded image once per process and shares its pixels with every later
        load; an image that does not decode comes back invalid. */
    static juce::Image load (const void* pngData, int size);

    static int frameHeight (const juce::Image& strip, int frames);

    /** Draws the rows y .. y + h - 1 of the strip, scaled into `target`; nothing for an invalid strip. */
    static void drawRows (juce::Graphics&, const juce::Image& strip, int y, int h, juce::Rectangle<int> target);

    /** The top row of a frame, clamped so that the frame lies inside the strip. */
    static int clampedRow (const juce::Image& strip, int index, int h);
};
