#pragma once

#include <juce_graphics/juce_graphics.h>
#include <vector>

/** The front panel's background: section panels with their titles and, read from the
    page's layout table, the caption of every control and LED, the preset numbers and BANK. */
struct PanelBackground
{
    static void paint (juce::Graphics&, float width, float height, int frame, int frames);

    /** Where the words of the background at this size put their ink, titles included. */
    static std::vector<juce::Rectangle<float>> captionInks (float width, float height);

    /** The panel fits its words itself, closer than the caption sheet of the other pages: two
        words side by side need a gap that reads as one, not as a letter's spacing; one over
        the other keep the sheet's clear space (a control needs less). */
    static constexpr float wordGap = 2.5f;
};
