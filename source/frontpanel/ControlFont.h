#pragma once

#include <juce_graphics/juce_graphics.h>

/** The embedded sans face at a given height for the text the shared controls draw, so their
    text never depends on the fonts installed. The face is built once and shared: a page of
    the sequencer holds well over a hundred of these controls. */
struct ControlFont
{
    static juce::Font sans (float height);
};
