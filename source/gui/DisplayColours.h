#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colours of the amber read-outs. */
struct DisplayColours
{
    static juce::Colour amber() noexcept  { return juce::Colour (200, 150, 50); }
};
