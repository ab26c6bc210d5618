#include "CaptionText.h"
#include "EmbeddedFonts.h"
#include <cmath>

namespace
{
    constexpr float epsilon = 0.001f;

    /** One typeface for every caption: making one from the font file's bytes takes time, and
        each new one starts without the glyph outlines the one before had cached. */
    const juce::Font& face()
    {
        static const juce::Font caption = EmbeddedFonts::caption (CaptionText::capitals);
        return caption;
    }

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
            return -outlineOf (line ("H", face().withHeight (probeHeight), {})).getY() / probeHeight;
        }();
        return share;
    }
}

bool CaptionText::Setting::canTighten (float smallest) const
{
    return tracking > tightestTracking + epsilon || capitals > smallest + epsilon;
}

void CaptionText::Setting::tighten()
{
    if (tracking > tightestTracking + epsilon)
        tracking -= trackingStep;
    else
        capitals -= capitalStep;
}

juce::Font CaptionText::font (float capitalHeight, float tracking)
{
    return face().withHeight (capitalHeight / capitalShare()).withExtraKerningFactor (tracking);
}

juce::Font CaptionText::font (Setting setting)
{
    return font (setting.capitals, setting.tracking);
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

CaptionText::Setting CaptionText::widthFit (const juce::String& text, float width, float capitalHeight, float smallest)
{
    for (auto size = capitalHeight; size >= smallest - epsilon; size -= Setting::capitalStep)
        for (auto tracking = 0.0f; tracking >= Setting::tightestTracking - epsilon; tracking -= Setting::trackingStep)
            if (inkOf (text, font (size, tracking)).getWidth() <= width)
                return { size, tracking };

    return { smallest, Setting::tightestTracking };
}
