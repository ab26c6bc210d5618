#pragma once

#include <juce_graphics/juce_graphics.h>

/** The fonts embedded in the deliverable. Every call builds a new typeface from the
    font file's bytes, so a look that keeps its font shares nothing with another look. */
struct EmbeddedFonts
{
    /** The amber read-out face (resource QuartzMonMOT_otf). */
    static juce::Font display (float height);

    /** The geometric sans-serif face (resource GothamBook_ttf). */
    static juce::Font sans (float height);

    /** The italic sans-serif face with Arial's metrics (resource LiberationSansItalic_ttf). */
    static juce::Font italic (float height);

    /** The narrow bold face of the captions printed between controls (resource CaptionCondensed_ttf). */
    static juce::Font caption (float height);
};
