#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Paints one component's own drawing (not its children's) through the software renderer
    at the scale it is shown at, and notes where the ink of every glyph it draws falls and
    the clip it was drawn under, in the pixels of that drawing. A text is whole when all its
    ink lies inside its box and its clip, and no ellipsis stands in for its end. */
class DrawnGlyphs
{
public:
    struct Glyph
    {
        juce::Rectangle<float> ink;
        juce::Rectangle<int> clip;
        bool isDot = false;
    };

    static std::vector<Glyph> of (juce::Component& component, float scale)
    {
        const auto size = (component.getLocalBounds().toFloat() * scale).getSmallestIntegerContainer();
        juce::Image image (juce::Image::ARGB, juce::jmax (1, size.getWidth()), juce::jmax (1, size.getHeight()),
                           true, juce::SoftwareImageType());
        Recorder recorder (image);
        juce::Graphics g (recorder);
        g.addTransform (juce::AffineTransform::scale (scale));
        component.paint (g);
        component.paintOverChildren (g);
        return recorder.glyphs;
    }

    /** Whether some of a glyph's ink lies outside `box` (in the drawing's pixels) or outside
        its clip; anti-aliasing lets an edge overhang by less than half a pixel unseen. */
    static bool isCut (const Glyph& glyph, juce::Rectangle<float> box)
    {
        const auto allowed = box.getIntersection (glyph.clip.toFloat()).expanded (0.5f);
        return ! glyph.ink.isEmpty() && ! allowed.contains (glyph.ink);
    }

    /** Three dots in a row where the text itself has none: the framework's mark for a text
        cut short to fit its box. */
    static bool endsInEllipsis (const std::vector<Glyph>& glyphs, const juce::String& text)
    {
        if (text.contains ("..."))
            return false;

        int dotsInARow = 0;

        for (const auto& glyph : glyphs)
            if ((dotsInARow = glyph.isDot ? dotsInARow + 1 : 0) == 3)
                return true;

        return false;
    }

private:
    class Recorder : public juce::LowLevelGraphicsSoftwareRenderer
    {
    public:
        using LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

        void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
        {
            if (stack->clip != nullptr)
                glyphs.push_back ({ inkOf (glyphNumber, transform), stack->clip->getClipBounds(), isDot (glyphNumber) });

            LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
        }

        std::vector<Glyph> glyphs;

    private:
        juce::Rectangle<float> inkOf (int glyphNumber, const juce::AffineTransform& transform)
        {
            const auto& font = getFont();
            juce::Path outline;
            font.getTypefacePtr()->getOutlineForGlyph (glyphNumber, outline);
            const auto toDevice = stack->transform.getTransformWith (
                juce::AffineTransform::scale (font.getHeight() * font.getHorizontalScale(), font.getHeight()).followedBy (transform));
            return outline.getBoundsTransformed (toDevice);
        }

        bool isDot (int glyphNumber)
        {
            juce::Array<int> dots;
            juce::Array<float> offsets;
            getFont().getGlyphPositions (".", dots, offsets);
            return ! dots.isEmpty() && dots.getFirst() == glyphNumber;
        }
    };
};
