#pragma once

#include <juce_graphics/juce_graphics.h>

/** Words printed on the generated backgrounds, sized by the height of their capitals (what
    makes a caption readable) rather than by the font's line height, and placed by their
    ink, so that a caption can use every pixel between two controls. */
struct CaptionText
{
    /** Capitals this many pixels high at the design size: the height every caption aims at. */
    static constexpr float capitals = 8.0f;

    /** How a caption's words are set. One that is crowded first sets its letters closer, a
        step at a time, and only then lets its capitals shrink: it keeps its height as long
        as it can. */
    struct Setting
    {
        static constexpr float capitalStep = 0.25f, trackingStep = 0.02f, tightestTracking = -0.04f;

        float capitals = CaptionText::capitals, tracking = 0.0f;

        bool canTighten (float smallest) const;
        void tighten();
    };

    /** The caption face with capitals `capitalHeight` high and letters `tracking` (a share
        of the font's height) closer than the face sets them. */
    static juce::Font font (float capitalHeight, float tracking = 0.0f);
    static juce::Font font (Setting);

    /** Where the ink of `text` lies relative to the start of its baseline: from the top of
        its capitals (or its tallest letter) down to the baseline, as wide as its glyphs. */
    static juce::Rectangle<float> inkOf (const juce::String& text, const juce::Font&);

    /** Draws `text` so that its ink (as inkOf gives it) lands on `inkTopLeft`, its top on the
        nearest whole pixel. */
    static void drawAtInk (juce::Graphics&, const juce::String& text, const juce::Font&, juce::Point<float> inkTopLeft);

    /** The largest setting, from `capitalHeight` down to `smallest` capitals, at which one
        line of `text` is no wider than `width`: at each size the letters close up before the
        next smaller size is tried. A line that fits at none gets the smallest, tightest. */
    static Setting widthFit (const juce::String& text, float width, float capitalHeight, float smallest);
};
