#include "CaptionText.h"
#include "EmbeddedFonts.h"
#include <cmath>

namespace
{
    constexpr float tightestTracking = -0.04f, trackingStep = 0.02f, sizeStep = 0.25f;

    juce::GlyphArrangement line (const juce::String& text, const juce::Font& font, juce::Point<float> baselineStart)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, baselineStart.x, baselineStart.y);
        return glyphs;
    }

    /** Where the glyphs' outlines lie (a glyph's own bounds are the font's whole line). */
    juce::Rectangle<float> outlineOf (const juce::GlyphArrangement& glyphs)
    {
        juce::Path outline;
        glyphs.createPath (outline);
        return outline.getBounds();
    }

    /** The share of the font's height that its capitals fill, measured once on an H. */
    float capitalShare()
    {
        static const float share = [] {
            constexpr float probeHeight = 100.0f;
            return -outlineOf (line ("H", EmbeddedFonts::caption (probeHeight), {})).getY() / probeHeight;
        }();
        return share;
    }
}

juce::Font CaptionText::font (float capitalHeight, float tracking)
{
    return EmbeddedFonts::caption (capitalHeight / capitalShare()).withExtraKerningFactor (tracking);
}

juce::Rectangle<float> CaptionText::inkOf (const juce::String& text, const juce::Font& f)
{
    const auto glyphs = outlineOf (line (text, f, {}));
    const auto capitalTop = -f.getHeight() * capitalShare();
    const auto top = juce::jmin (glyphs.getY(), capitalTop);
    return { glyphs.getX(), top, glyphs.getWidth(), -top };
}

void CaptionText::drawAtInk (juce::Graphics& g, const juce::String& text, const juce::Font& f, juce::Point<float> inkTopLeft)
{
    // Capitals that start on a whole pixel keep their top and bottom strokes crisp.
    const auto ink = inkOf (text, f);
    line (text, f, inkTopLeft.withY (std::round (inkTopLeft.y)) - ink.getTopLeft()).draw (g);
}

juce::Font CaptionText::fittedFont (const juce::String& text, float width, float capitalHeight, float smallest)
{
    auto best = font (smallest, tightestTracking);

    for (auto size = capitalHeight; size >= smallest - 0.001f; size -= sizeStep)
        for (auto tracking = 0.0f; tracking >= tightestTracking - 0.001f; tracking -= trackingStep)
            if (const auto f = font (size, tracking); inkOf (text, f).getWidth() <= width)
                return f;

    return best;
}

float CaptionText::drawFitted (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                               juce::Justification justification, float capitalHeight, float smallest)
{
    const auto f = fittedFont (text, area.getWidth(), capitalHeight, smallest);
    const auto ink = inkOf (text, f);
    const auto across = justification.appliedToRectangle (ink.withPosition (0.0f, 0.0f), area).getX();
    drawAtInk (g, text, f, { across, area.getCentreY() - ink.getHeight() * 0.5f });
    return f.getHeight() * capitalShare();
}
