#include "PanelBackground.h"
#include "Arp_Range_k.h"
#include "CaptionSheet.h"
#include "CaptionText.h"
#include "Filter_Slope_k.h"
#include "Glide_Osc_k.h"
#include "Glide_Type_k.h"
#include "Mod_Dest_k.h"
#include "Mod_Pitch_Dest_k.h"
#include "Osc2_KB_Ctrl_k.h"
#include "PanelEditorLayout.h"
#include <algorithm>
#include <cmath>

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

    // Air between a caption's ink and what it must not touch; beside an LED a little more,
    // so that the word reads as the lamp's and not as the next one's.
    constexpr float clearance = 1.5f, besideLed = 2.5f, ledSize = 14.0f;
    // A crowded control first sets its letters closer, then lets its capitals shrink, never
    // below this height.
    constexpr float smallestCapitals = 4.8f;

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

    /** A word printed on the panel: its text, its font and where its ink goes. */
    struct Label
    {
        juce::String text;
        juce::Font font;
        Rectangle<float> ink;
    };

    /** A label whose ink is `ink` moved so that its point `anchor` (e.g. its bottom centre)
        lies at `at`. */
    Label labelAt (const juce::String& text, const juce::Font& font, juce::Justification anchor, juce::Point<float> at)
    {
        const auto ink = CaptionText::inkOf (text, font);
        auto box = ink.withPosition (at);

        if (anchor.testFlags (juce::Justification::horizontallyCentred))  box.setX (at.x - ink.getWidth() / 2.0f);
        if (anchor.testFlags (juce::Justification::right))                box.setX (at.x - ink.getWidth());
        if (anchor.testFlags (juce::Justification::verticallyCentred))    box.setY (at.y - ink.getHeight() / 2.0f);
        if (anchor.testFlags (juce::Justification::bottom))               box.setY (at.y - ink.getHeight());

        // Where drawAtInk will put it: its top on a whole pixel.
        return { text, font, box.withY (std::round (box.getY())) };
    }

    /** Where a control's own pixels are, which no caption may cover: a knob is its disc and
        scale (the box's corners and the strip below the disc stay free), anything else its box. */
    CaptionSheet::Obstacle footprintOf (Kind kind, Rectangle<float> box)
    {
        if (kind != Kind::knob && kind != Kind::bigKnob)
            return { box, false };

        const auto size = box.getWidth();
        return { Rectangle<float> (size, size).withCentre ({ box.getCentreX(), box.getY() + size / 2.0f }).reduced (size * 0.025f), true };
    }

    Rectangle<float> sectionTitleInk (const PanelEditorLayout::Section& section)
    {
        const auto font = CaptionText::font (CaptionText::capitals);
        const auto ink = CaptionText::inkOf (section.title, font);
        const auto row = section.bounds.toFloat().reduced (8.0f, 0.0f).withTrimmedTop (4.0f).withHeight (ink.getHeight());
        return section.titlePlacement.appliedToRectangle (ink, row);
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

        g.setColour (title);

        for (const auto& section : PanelEditorLayout::sections())
            CaptionText::drawAtInk (g, section.title, CaptionText::font (CaptionText::capitals), sectionTitleInk (section).getTopLeft());
    }

    /** Below a control its LEDs' words come first, then its own caption. */
    bool ledCaptionsBelow (Kind kind)
    {
        const auto captions = PanelEditorLayout::ledCaptions (kind);
        return ! captions.empty() && captions.front().placement == juce::Justification::centredBottom;
    }

    Label ledCaption (const PanelEditorLayout::LedCaption& word, Rectangle<float> led, Rectangle<float> box, const juce::Font& font)
    {
        using J = juce::Justification;

        switch (word.placement.getFlags())
        {
            case J::centredTop:     return labelAt (word.text, font, J::centredBottom, { led.getCentreX(), led.getY() - clearance });
            case J::centredBottom:  return labelAt (word.text, font, J::centredTop, { led.getCentreX(), box.getBottom() + clearance });
            case J::centredLeft:    return labelAt (word.text, font, J::centredRight, { led.getX() - besideLed, led.getCentreY() });
            default:                return labelAt (word.text, font, J::centredLeft, { led.getRight() + besideLed, led.getCentreY() });
        }
    }

    /** The control's own caption; beside the control it may take several lines. */
    std::vector<Label> ownCaption (const PanelEditorLayout::Entry& entry, Rectangle<float> box, const juce::Font& font)
    {
        using Side = PanelEditorLayout::CaptionSide;
        const auto lines = juce::StringArray::fromLines (entry.caption);

        if (entry.side == Side::none || lines.isEmpty())
            return {};

        if (entry.side == Side::above)
            return { labelAt (entry.caption, font, juce::Justification::centredBottom, { box.getCentreX(), box.getY() - clearance }) };

        if (entry.side == Side::below)
        {
            const auto wordsBelow = ledCaptionsBelow (entry.kind) ? CaptionText::inkOf ("0", font).getHeight() + 2.0f * clearance : 0.0f;
            return { labelAt (entry.caption, font, juce::Justification::centredTop, { box.getCentreX(), box.getBottom() + clearance + wordsBelow }) };
        }

        const auto lineHeight = CaptionText::inkOf ("H", font).getHeight(), leading = lineHeight * 0.5f;
        auto top = box.getCentreY() - ((float) lines.size() * (lineHeight + leading) - leading) / 2.0f;
        std::vector<Label> labels;

        for (const auto& line : lines)
        {
            labels.push_back (labelAt (line, font, juce::Justification::topLeft, { box.getRight() + besideLed, top }));
            top += lineHeight + leading;
        }

        return labels;
    }

    using Setting = CaptionText::Setting;

    /** What a control prints comes in parts that fit on their own: its caption, and its
        LEDs' words by the side of their LEDs they sit on, so that a row of words hemmed in
        by a neighbour does not make the control's other words small too. */
    constexpr int ownCaptionPart = -1;

    std::vector<int> partsOf (const PanelEditorLayout::Entry& entry)
    {
        std::vector<int> parts { ownCaptionPart };

        for (const auto& word : PanelEditorLayout::ledCaptions (entry.kind))
            if (std::find (parts.begin(), parts.end(), word.placement.getFlags()) == parts.end())
                parts.push_back (word.placement.getFlags());

        return parts;
    }

    /** What one part of a control prints, at its setting. */
    std::vector<Label> labelsOf (const PanelEditorLayout::Entry& entry, int part, Rectangle<float> box, Setting setting)
    {
        const auto font = CaptionText::font (setting);

        if (part == ownCaptionPart)
            return ownCaption (entry, box, font);

        std::vector<Label> labels;
        const auto captions = PanelEditorLayout::ledCaptions (entry.kind);
        const auto leds = ledPositions (entry.kind);

        for (size_t i = 0; i < captions.size() && i < leds.size(); ++i)
        {
            if (captions[i].placement.getFlags() != part)
                continue;

            const auto led = Rectangle<float> (box.getX() + (float) leds[i].x, box.getY() + (float) leds[i].y, ledSize, ledSize);
            labels.push_back (ledCaption (captions[i], led, box, font));
        }

        return labels;
    }

    /** The words of each control at the largest size that keeps them off the other controls,
        off each other, off the section titles and inside their section. */
    class CaptionFit
    {
    public:
        CaptionFit (float width, float height)
        {
            for (const auto& entry : PanelEditorLayout::entries())
            {
                if (entry.kind == Kind::popup)
                    continue;

                const auto box = PanelEditorLayout::boundsAt (entry, (int) width, (int) height).toFloat();

                for (const auto part : partsOf (entry))
                    placed.push_back ({ &entry, part, box, footprintOf (entry.kind, box), {}, labelsOf (entry, part, box, {}) });
            }

            for (const auto& section : PanelEditorLayout::sections())
                titles.push_back (sectionTitleInk (section));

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
        struct Placed { const PanelEditorLayout::Entry* entry; int part; Rectangle<float> box; CaptionSheet::Obstacle footprint; Setting setting; std::vector<Label> labels; };
        std::vector<Placed> placed;
        std::vector<Rectangle<float>> titles;

        /** Every crowded control gives up a step at a time, all together, so that no
            neighbour pays for coming first. */
        void shrinkUntilClear()
        {
            for (;;)
            {
                std::vector<size_t> crowded;
                for (size_t i = 0; i < placed.size(); ++i)
                    if (placed[i].setting.canTighten (smallestCapitals) && collides (i))
                        crowded.push_back (i);

                if (crowded.empty())
                    return;

                for (const auto i : crowded)
                {
                    placed[i].setting.tighten();
                    placed[i].labels = labelsOf (*placed[i].entry, placed[i].part, placed[i].box, placed[i].setting);
                }
            }
        }

        static bool insideItsSection (const Rectangle<float>& ink, const Rectangle<float>& box)
        {
            for (const auto& section : PanelEditorLayout::sections())
                if (section.bounds.toFloat().contains (box.getCentre()))
                    return section.bounds.toFloat().reduced (1.0f).contains (ink);

            return true;
        }

        bool collides (size_t index) const
        {
            const auto& own = placed[index];

            for (size_t a = 0; a < own.labels.size(); ++a)
            {
                const auto ink = own.labels[a].ink;
                const auto around = ink.expanded (PanelBackground::wordGap, 1.0f), aroundWords = ink.expanded (PanelBackground::wordGap, CaptionSheet::clearance);

                if (! insideItsSection (ink, own.box) || touchesAny (aroundWords, titles))
                    return true;

                for (size_t b = a + 1; b < own.labels.size(); ++b)
                    if (aroundWords.intersects (own.labels[b].ink))
                        return true;

                for (size_t other = 0; other < placed.size(); ++other)
                    if (other != index && (placed[other].footprint.touches (around) || touchesAny (aroundWords, placed[other].labels)))
                        return true;
            }

            return false;
        }

        static bool touchesAny (const Rectangle<float>& ink, const std::vector<Label>& labels)
        {
            return std::any_of (labels.begin(), labels.end(), [&ink] (const Label& l) { return ink.intersects (l.ink); });
        }

        static bool touchesAny (const Rectangle<float>& ink, const std::vector<Rectangle<float>>& areas)
        {
            return std::any_of (areas.begin(), areas.end(), [&ink] (const Rectangle<float>& r) { return ink.intersects (r); });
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
        CaptionText::drawAtInk (g, label.text, label.font, label.ink.getTopLeft());
}

std::vector<Rectangle<float>> PanelBackground::captionInks (float width, float height)
{
    std::vector<Rectangle<float>> inks;
    for (const auto& label : CaptionFit (width, height).labels())
        inks.push_back (label.ink);

    for (const auto& section : PanelEditorLayout::sections())
    {
        const auto title = sectionTitleInk (section);
        inks.push_back (title.withY (std::round (title.getY())));
    }

    return inks;
}
