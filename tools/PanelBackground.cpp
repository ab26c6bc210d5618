#include "PanelBackground.h"
#include "Arp_Range_k.h"
#include "EmbeddedFonts.h"
#include "Filter_Slope_k.h"
#include "Glide_Osc_k.h"
#include "Glide_Type_k.h"
#include "Mod_Dest_k.h"
#include "Mod_Pitch_Dest_k.h"
#include "Osc2_KB_Ctrl_k.h"
#include "PanelEditorLayout.h"
#include <algorithm>
#include <optional>

using juce::Graphics;
using juce::Rectangle;
using Kind = PanelEditorLayout::Kind;

namespace
{
    const juce::Colour backdrop    { 0xff141518 };
    const juce::Colour panelFill   { 0xff24262b };
    const juce::Colour panelEdge   { 0xff3c3f45 };
    const juce::Colour title       { 200, 150, 50 };
    const juce::Colour caption     { 0xffc9ccd2 };

    // Each caption's box is as tall as its font, which is as large as the gaps between the
    // controls allow: capitals about 8 px high at the design size.
    constexpr float captionHeight = 14.0f, ledCaptionHeight = 13.0f, ledSize = 14.0f;

    std::vector<juce::Point<int>> ledPositions (Kind kind)
    {
        switch (kind)
        {
            case Kind::modPitchDest:  return Mod_Pitch_Dest_k::table().leds;
            case Kind::osc2KbCtrl:    return Osc2_KB_Ctrl_k::table().leds;
            case Kind::filterSlope:   return Filter_Slope_k::table().leds;
            case Kind::glideType:     return Glide_Type_k::table().leds;
            case Kind::modDest:       return Mod_Dest_k::table().leds;
            case Kind::glideOsc:      return Glide_Osc_k::table().leds;
            case Kind::arpRange:      return Arp_Range_k::table().leds;
            case Kind::knob: case Kind::bigKnob: case Kind::switch6: case Kind::switch4:
            case Kind::rectangleToggle: case Kind::roundToggle: case Kind::presetButton:
            case Kind::highRange: case Kind::popup:
                break;
        }

        return {};
    }

    void paintSections (Graphics& g)
    {
        for (const auto& section : PanelEditorLayout::sections())
        {
            const auto area = section.bounds.toFloat();
            g.setColour (panelFill);
            g.fillRoundedRectangle (area, 6.0f);
            g.setColour (panelEdge);
            g.drawRoundedRectangle (area.reduced (0.5f), 6.0f, 1.0f);
        }

        g.setFont (EmbeddedFonts::sans (11.0f));
        g.setColour (title);

        for (const auto& section : PanelEditorLayout::sections())
            g.drawText (section.title, section.bounds.reduced (8, 2).withHeight (14).toFloat(), section.titlePlacement);
    }

    /** Below a control its LEDs' words come first, then its own caption. */
    bool ledCaptionsBelow (Kind kind)
    {
        const auto captions = PanelEditorLayout::ledCaptions (kind);
        return ! captions.empty() && captions.front().placement == juce::Justification::centredBottom;
    }

    /** A word printed on the panel: where its ink goes, and at which font height. */
    struct Label
    {
        juce::String text;
        Rectangle<float> ink;
        float fontHeight;
    };

    float inkWidth (const juce::String& text, float fontHeight)
    {
        return EmbeddedFonts::sans (fontHeight).getStringWidthFloat (text) + 1.0f;
    }

    Label centredLabel (const juce::String& text, float centreX, float top, float fontHeight)
    {
        const auto width = inkWidth (text, fontHeight);
        return { text, { centreX - width / 2.0f, top, width, fontHeight }, fontHeight };
    }

    std::optional<Label> controlCaption (const PanelEditorLayout::Entry& entry, Rectangle<float> box, float scale)
    {
        if (entry.side == PanelEditorLayout::CaptionSide::none || juce::String (entry.caption).isEmpty())
            return {};

        const auto height = captionHeight * scale;
        const auto top = entry.side == PanelEditorLayout::CaptionSide::above
                             ? box.getY() - height - 1.0f
                             : box.getBottom() + 1.0f + (ledCaptionsBelow (entry.kind) ? ledCaptionHeight * scale : 0.0f);
        return centredLabel (entry.caption, box.getCentreX(), top, height);
    }

    Label ledCaption (const PanelEditorLayout::LedCaption& word, Rectangle<float> led, Rectangle<float> box, float height)
    {
        const auto placement = word.placement;

        if (placement == juce::Justification::centredTop)
            return centredLabel (word.text, led.getCentreX(), led.getY() - height - 1.0f, height);

        if (placement == juce::Justification::centredBottom)
            return centredLabel (word.text, led.getCentreX(), box.getBottom() + 1.0f, height);

        const auto width = inkWidth (word.text, height);
        const auto left = placement == juce::Justification::centredLeft ? led.getX() - 2.0f - width : led.getRight() + 2.0f;
        return { word.text, { left, led.getCentreY() - height / 2.0f, width, height }, height };
    }

    /** Everything printed for one control, with its fonts at `scale` of their largest. */
    std::vector<Label> labelsOf (const PanelEditorLayout::Entry& entry, Rectangle<float> box, float scale)
    {
        std::vector<Label> labels;
        const auto captions = PanelEditorLayout::ledCaptions (entry.kind);
        const auto leds = ledPositions (entry.kind);

        for (size_t i = 0; i < captions.size() && i < leds.size(); ++i)
        {
            const auto led = Rectangle<float> (box.getX() + (float) leds[i].x, box.getY() + (float) leds[i].y, ledSize, ledSize);
            labels.push_back (ledCaption (captions[i], led, box, ledCaptionHeight * scale));
        }

        if (const auto own = controlCaption (entry, box, scale))
            labels.push_back (*own);

        return labels;
    }

    /** The words of each control at the largest size that keeps them off the other controls,
        off each other and inside their section, but never smaller than `smallestScale`. */
    class CaptionFit
    {
    public:
        CaptionFit (float width, float height)
        {
            for (const auto& entry : PanelEditorLayout::entries())
            {
                if (entry.kind == Kind::popup)
                    continue;

                placed.push_back ({ &entry, PanelEditorLayout::boundsAt (entry, (int) width, (int) height).toFloat(), 1.0f, {} });
                placed.back().labels = labelsOf (entry, placed.back().box, 1.0f);
            }

            shrinkUntilClear();
        }

        std::vector<Label> labels() const
        {
            std::vector<Label> all;
            for (const auto& p : placed)
                all.insert (all.end(), p.labels.begin(), p.labels.end());

            return all;
        }

    private:
        static constexpr float smallestScale = 0.65f, step = 0.05f;

        struct Placed { const PanelEditorLayout::Entry* entry; Rectangle<float> box; float scale; std::vector<Label> labels; };
        std::vector<Placed> placed;

        /** Every crowded control gives up a step at a time, all together, so that no
            neighbour pays for coming first. */
        void shrinkUntilClear()
        {
            for (;;)
            {
                std::vector<size_t> crowded;
                for (size_t i = 0; i < placed.size(); ++i)
                    if (placed[i].scale > smallestScale + step / 2.0f && collides (i))
                        crowded.push_back (i);

                if (crowded.empty())
                    return;

                for (const auto i : crowded)
                {
                    placed[i].scale -= step;
                    placed[i].labels = labelsOf (*placed[i].entry, placed[i].box, placed[i].scale);
                }
            }
        }

        static bool insideItsSection (const Rectangle<float>& ink, const Rectangle<float>& box)
        {
            for (const auto& section : PanelEditorLayout::sections())
                if (section.bounds.toFloat().contains (box.getCentre()))
                    return section.bounds.toFloat().reduced (2.0f).contains (ink);

            return true;
        }

        bool collides (size_t index) const
        {
            const auto& own = placed[index];

            for (size_t a = 0; a < own.labels.size(); ++a)
            {
                const auto& ink = own.labels[a].ink;

                if (! insideItsSection (ink, own.box))
                    return true;

                for (size_t b = a + 1; b < own.labels.size(); ++b)
                    if (ink.intersects (own.labels[b].ink))
                        return true;

                for (size_t other = 0; other < placed.size(); ++other)
                    if (other != index && (ink.intersects (placed[other].box) || touchesAny (ink, placed[other].labels)))
                        return true;
            }

            return false;
        }

        static bool touchesAny (const Rectangle<float>& ink, const std::vector<Label>& labels)
        {
            return std::any_of (labels.begin(), labels.end(), [&ink] (const Label& l) { return ink.intersects (l.ink); });
        }
    };
}

void PanelBackground::paint (Graphics& g, float width, float height, int, int)
{
    g.setColour (backdrop);
    g.fillRect (Rectangle<float> (width, height));
    paintSections (g);

    g.setColour (caption);

    for (const auto& label : CaptionFit (width, height).labels())
    {
        g.setFont (EmbeddedFonts::sans (label.fontHeight));
        g.drawText (label.text, label.ink.withSizeKeepingCentre (label.ink.getWidth() + 4.0f, label.ink.getHeight()),
                    juce::Justification::centred, false);
    }
}
