#pragma once

#include <juce_graphics/juce_graphics.h>

/** Words printed on the generated backgrounds, sized by the height of their capitals (what
    makes a caption readable) rather than by the font's line height, and placed by their
    ink, so that a caption can use every pixel between two controls. */
struct CaptionText
{
    /** Capitals this many pixels high at the design size: the height every caption aims at. */
    static constexpr float capitals = 8.0f;

    /** The caption face with capitals `capitalHeight` high and letters `tracking` (a share
        of the font's height) closer than the face sets them. */
    static juce::Font font (float capitalHeight, float tracking = 0.0f);

    /** Where the ink of `text` lies relative to the start of its baseline: from the top of
        its capitals (or its tallest letter) down to the baseline, as wide as its glyphs. */
    static juce::Rectangle<float> inkOf (const juce::String& text, const juce::Font&);

    /** Draws `text` so that its ink (as inkOf gives it) lands on `inkTopLeft`, its top on the
        nearest whole pixel. */
    static void drawAtInk (juce::Graphics&, const juce::String& text, const juce::Font&, juce::Point<float> inkTopLeft);

    /** Draws one line of `text` in `area`, its capitals centred vertically and placed across
        by `justification`. A line too wide for the area first closes up its letters, then
        gets smaller, down to `smallest` capitals; returns the capitals' height it got. */
    static float drawFitted (juce::Graphics&, const juce::String& text, juce::Rectangle<float> area,
                             juce::Justification justification, float capitalHeight = capitals, float smallest = 6.0f);

    /** The font drawFitted would use for `text` in a line `width` wide. */
    static juce::Font fittedFont (const juce::String& text, float width, float capitalHeight, float smallest);
};
