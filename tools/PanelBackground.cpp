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

    constexpr float captionHeight = 10.0f, ledCaptionHeight = 9.0f, ledSize = 14.0f;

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

    void paintControlCaption (Graphics& g, const PanelEditorLayout::Entry& entry, Rectangle<float> box)
    {
        if (entry.side == PanelEditorLayout::CaptionSide::none || juce::String (entry.caption).isEmpty())
            return;

        const auto width = box.getWidth() + 40.0f;
        const auto y = entry.side == PanelEditorLayout::CaptionSide::above
                           ? box.getY() - captionHeight - 1.0f
                           : box.getBottom() + 1.0f + (ledCaptionsBelow (entry.kind) ? ledCaptionHeight : 0.0f);
        g.drawText (entry.caption, Rectangle<float> (box.getCentreX() - width / 2.0f, y, width, captionHeight),
                    juce::Justification::centred, false);
    }

    void paintLedCaptions (Graphics& g, const PanelEditorLayout::Entry& entry, Rectangle<float> box)
    {
        const auto captions = PanelEditorLayout::ledCaptions (entry.kind);
        const auto leds = ledPositions (entry.kind);

        for (size_t i = 0; i < captions.size() && i < leds.size(); ++i)
        {
            const auto led = Rectangle<float> (box.getX() + (float) leds[i].x, box.getY() + (float) leds[i].y, ledSize, ledSize);
            const auto placement = captions[i].placement;
            Rectangle<float> area;

            if (placement == juce::Justification::centredTop)
                area = { led.getCentreX() - 20.0f, led.getY() - ledCaptionHeight - 1.0f, 40.0f, ledCaptionHeight };
            else if (placement == juce::Justification::centredBottom)
                area = { led.getCentreX() - 20.0f, box.getBottom() + 1.0f, 40.0f, ledCaptionHeight };
            else if (placement == juce::Justification::centredLeft)
                area = { led.getX() - 42.0f, led.getY(), 40.0f, ledSize };
            else
                area = { led.getRight() + 2.0f, led.getY(), 40.0f, ledSize };

            const auto justification = placement == juce::Justification::centredLeft ? juce::Justification::centredRight
                                     : placement == juce::Justification::centredRight ? juce::Justification::centredLeft
                                     : juce::Justification::centred;
            g.drawText (captions[i].text, area, justification, false);
        }
    }
}

void PanelBackground::paint (Graphics& g, float width, float height, int, int)
{
    g.setColour (backdrop);
    g.fillRect (Rectangle<float> (width, height));
    paintSections (g);

    g.setColour (caption);

    for (const auto& entry : PanelEditorLayout::entries())
    {
        const auto box = PanelEditorLayout::boundsAt (entry, (int) width, (int) height).toFloat();
        g.setFont (EmbeddedFonts::sans (9.0f));
        paintControlCaption (g, entry, box);
        g.setFont (EmbeddedFonts::sans (8.0f));
        paintLedCaptions (g, entry, box);
    }
}
