/*
 * Holds the front panel's geometry as constant tables and turns it into pixel boxes. The control
 * table stores each box as fractions of the page, which boundsAt scales to a given page size;
 * designBounds finds a row by name and passes it through boundsAt at 1440 x 526. The section
 * frames are a separate table in whole design pixels, and no code ties the two together, so moving
 * a control leaves its frame where it was. The LED words depend on the kind alone, so two controls
 * of one kind get the same words.
 */
#include "PanelEditorLayout.h"

using Kind = PanelEditorLayout::Kind;
using CaptionSide = PanelEditorLayout::CaptionSide;

// Built once, on the first call, because the table is a function-local static, and shared by
// reference from then on. Names and captions are pointers to string literals, so the pointers stay
// valid wherever they are copied. Four decimals are enough at the design size: the largest error,
// 0.00005 of 1440, is 0.072 of a pixel, which the rounding in boundsAt absorbs.
const std::vector<PanelEditorLayout::Entry>& PanelEditorLayout::entries()
{
    // Sizes per kind: knob 0.0500 x 0.1486, big knob 0.0875 x 0.2406, switches 0.0528 x
    // 0.1675 (six positions) and 0.0528 x 0.1651 (four), rectangle and preset buttons
    // 0.0250 x 0.0472, round buttons 0.0181 x 0.0495; the LED selectors each their own.
    static const std::vector<Entry> table
    {
        { "p_Mod2_Pitch_Dest", Kind::modPitchDest, 0.3063f, 0.6787f, 0.0514f, 0.0472f, "PITCH DEST", CaptionSide::below },
        { "15", Kind::presetButton, 0.6993f, 0.9278f, 0.0250f, 0.0472f, "15", CaptionSide::below },
        { "14", Kind::presetButton, 0.6604f, 0.9278f, 0.0250f, 0.0472f, "14", CaptionSide::below },
        { "13", Kind::presetButton, 0.6215f, 0.9278f, 0.0250f, 0.0472f, "13", CaptionSide::below },
        { "12", Kind::presetButton, 0.5819f, 0.9278f, 0.0250f, 0.0472f, "12", CaptionSide::below },
        { "11", Kind::presetButton, 0.5431f, 0.9278f, 0.0250f, 0.0472f, "11", CaptionSide::below },
        { "10", Kind::presetButton, 0.5042f, 0.9278f, 0.0250f, 0.0472f, "10", CaptionSide::below },
        { "9", Kind::presetButton, 0.4653f, 0.9278f, 0.0250f, 0.0472f, "9", CaptionSide::below },
        { "8", Kind::presetButton, 0.4257f, 0.9278f, 0.0250f, 0.0472f, "8", CaptionSide::below },
        { "7", Kind::presetButton, 0.3868f, 0.9278f, 0.0250f, 0.0472f, "7", CaptionSide::below },
        { "6", Kind::presetButton, 0.3479f, 0.9278f, 0.0250f, 0.0472f, "6", CaptionSide::below },
        { "5", Kind::presetButton, 0.3090f, 0.9278f, 0.0250f, 0.0472f, "5", CaptionSide::below },
        { "4", Kind::presetButton, 0.2694f, 0.9278f, 0.0250f, 0.0472f, "4", CaptionSide::below },
        { "3", Kind::presetButton, 0.2306f, 0.9278f, 0.0250f, 0.0472f, "3", CaptionSide::below },
        { "2", Kind::presetButton, 0.1917f, 0.9278f, 0.0250f, 0.0472f, "2", CaptionSide::below },
        { "p_Arp_Rate", Kind::knob, 0.0153f, 0.2586f, 0.0500f, 0.1486f, "ARP RATE", CaptionSide::above },
        { "p_Glide_Time", Kind::knob, 0.0972f, 0.2586f, 0.0500f, 0.1486f, "GLIDE TIME", CaptionSide::above },
        { "p_LFO1_Rate", Kind::knob, 0.1667f, 0.2586f, 0.0500f, 0.1486f, "LFO RATE", CaptionSide::above },
        { "p_Mod1_Pgm_Amt", Kind::knob, 0.2333f, 0.7909f, 0.0500f, 0.1486f, "PGM AMT", CaptionSide::above },
        { "p_Mod1_Pitch_Amt", Kind::knob, 0.1701f, 0.5323f, 0.0500f, 0.1486f, "PITCH AMT", CaptionSide::above },
        { "p_Mod1_Filter_Amt", Kind::knob, 0.2257f, 0.5323f, 0.0500f, 0.1486f, "FILTER AMT", CaptionSide::above },
        { "p_LFO2_Rate", Kind::knob, 0.3035f, 0.2586f, 0.0500f, 0.1486f, "LFO RATE", CaptionSide::above },
        { "p_Mod2_Pgm_Amt", Kind::knob, 0.3701f, 0.7909f, 0.0500f, 0.1486f, "PGM AMT", CaptionSide::above },
        { "p_Mod2_Pitch_Amt", Kind::knob, 0.3069f, 0.5323f, 0.0500f, 0.1486f, "PITCH AMT", CaptionSide::above },
        { "p_Mod2_Filter_Amt", Kind::knob, 0.3625f, 0.5323f, 0.0500f, 0.1486f, "FILTER AMT", CaptionSide::above },
        { "p_Osc1_Wave", Kind::knob, 0.4903f, 0.2586f, 0.0500f, 0.1486f, "WAVE", CaptionSide::above },
        { "p_Osc2_Wave", Kind::knob, 0.4903f, 0.5171f, 0.0500f, 0.1486f, "WAVE", CaptionSide::above },
        { "p_Osc2_Frequency", Kind::knob, 0.4333f, 0.7909f, 0.0500f, 0.1486f, "FREQUENCY", CaptionSide::above },
        { "p_Osc2_Beat", Kind::knob, 0.4903f, 0.7909f, 0.0500f, 0.1486f, "BEAT", CaptionSide::above },
        { "p_Osc1_Level", Kind::knob, 0.5556f, 0.2395f, 0.0500f, 0.1486f, "OSC 1", CaptionSide::above },
        { "p_SubOsc_Level", Kind::knob, 0.6000f, 0.3650f, 0.0500f, 0.1486f, "SUB OSC", CaptionSide::above },
        { "p_Osc2_Level", Kind::knob, 0.5556f, 0.4905f, 0.0500f, 0.1486f, "OSC 2", CaptionSide::above },
        { "p_Noise_Level", Kind::knob, 0.6000f, 0.6160f, 0.0500f, 0.1486f, "NOISE", CaptionSide::above },
        { "p_Fb_Ext_Level", Kind::knob, 0.5556f, 0.7414f, 0.0500f, 0.1486f, "FEEDBACK", CaptionSide::above },
        { "p_Filter_Cutoff", Kind::bigKnob, 0.6687f, 0.2414f, 0.0875f, 0.2406f, "CUTOFF", CaptionSide::above },
        { "p_Filter_Resonance", Kind::knob, 0.6632f, 0.5323f, 0.0500f, 0.1486f, "RESONANCE", CaptionSide::above },
        { "p_Filter_Drive", Kind::knob, 0.7118f, 0.5323f, 0.0500f, 0.1486f, "DRIVE", CaptionSide::above },
        { "p_Filter_EG_Amt", Kind::knob, 0.6632f, 0.7909f, 0.0500f, 0.1486f, "EG AMT", CaptionSide::above },
        { "p_Filter_KB_Amt", Kind::knob, 0.7118f, 0.7909f, 0.0500f, 0.1486f, "KB AMT", CaptionSide::above },
        { "p_F_EG_Attack", Kind::knob, 0.7792f, 0.2776f, 0.0500f, 0.1486f, "ATTACK", CaptionSide::above },
        { "p_F_EG_Decay", Kind::knob, 0.8306f, 0.2776f, 0.0500f, 0.1486f, "DECAY", CaptionSide::above },
        { "p_F_EG_Sustain", Kind::knob, 0.8819f, 0.2776f, 0.0500f, 0.1486f, "SUSTAIN", CaptionSide::above },
        { "p_F_EG_Release", Kind::knob, 0.9333f, 0.2776f, 0.0500f, 0.1486f, "RELEASE", CaptionSide::above },
        { "p_A_EG_Attack", Kind::knob, 0.7792f, 0.5798f, 0.0500f, 0.1486f, "ATTACK", CaptionSide::above },
        { "p_A_EG_Decay", Kind::knob, 0.8306f, 0.5798f, 0.0500f, 0.1486f, "DECAY", CaptionSide::above },
        { "p_A_EG_Sustain", Kind::knob, 0.8819f, 0.5798f, 0.0500f, 0.1486f, "SUSTAIN", CaptionSide::above },
        { "p_A_EG_Release", Kind::knob, 0.9333f, 0.5798f, 0.0500f, 0.1486f, "RELEASE", CaptionSide::above },
        { "p_Arp_Sync", Kind::roundToggle, 0.0681f, 0.3080f, 0.0181f, 0.0495f, "SYNC", CaptionSide::above },
        { "p_Osc1_Octave", Kind::switch4, 0.4333f, 0.2586f, 0.0528f, 0.1651f, "OSC 1", CaptionSide::above },
        { "p_Osc2_Octave", Kind::switch4, 0.4333f, 0.5095f, 0.0528f, 0.1651f, "OSC 2", CaptionSide::above },
        { "p_Filter_Slope", Kind::filterSlope, 0.6708f, 0.6787f, 0.0819f, 0.0472f, "SLOPE", CaptionSide::below },
        { "p_Glide_Type", Kind::glideType, 0.0972f, 0.5665f, 0.0472f, 0.0684f, "GLIDE TYPE", CaptionSide::below },
        { "p_Mod2_Dest", Kind::modDest, 0.3215f, 0.7852f, 0.0403f, 0.1061f, "DESTINATION", CaptionSide::above },
        { "p_Osc2_KB_Ctrl", Kind::osc2KbCtrl, 0.4333f, 0.6787f, 0.0514f, 0.0472f, "KB CONTROL", CaptionSide::below },
        { "p_Glide_Osc", Kind::glideOsc, 0.1125f, 0.4525f, 0.0278f, 0.0708f, "GLIDE OSC", CaptionSide::below },
        { "p_Mod1_Source", Kind::switch6, 0.2257f, 0.2319f, 0.0528f, 0.1675f, "SOURCE", CaptionSide::above },
        { "p_Arp_Pattern", Kind::switch6, 0.0153f, 0.6464f, 0.0528f, 0.1675f, "PATTERN", CaptionSide::above },
        { "p_Mod1_Dest", Kind::modDest, 0.1847f, 0.7852f, 0.0403f, 0.1061f, "DESTINATION", CaptionSide::above },
        { "p_Mod1_Pitch_Dest", Kind::modPitchDest, 0.1694f, 0.6787f, 0.0514f, 0.0472f, "PITCH DEST", CaptionSide::below },
        { "p_Mod2_Source", Kind::switch6, 0.3625f, 0.2319f, 0.0528f, 0.1675f, "SOURCE", CaptionSide::above },
        { "p_Arp_Back_Forth", Kind::rectangleToggle, 0.0153f, 0.5703f, 0.0250f, 0.0472f, "B/F", CaptionSide::above },
        { "p_Arp_Invert", Kind::rectangleToggle, 0.0500f, 0.5703f, 0.0250f, 0.0472f, "INVERT", CaptionSide::above },
        { "p_Arp_Run", Kind::roundToggle, 0.0208f, 0.8422f, 0.0181f, 0.0495f, "RUN", CaptionSide::above },
        { "p_Glide_Legato", Kind::rectangleToggle, 0.1181f, 0.6806f, 0.0250f, 0.0472f, "LEGATO", CaptionSide::above },
        { "p_Arp_Latch", Kind::roundToggle, 0.0556f, 0.8422f, 0.0181f, 0.0495f, "LATCH", CaptionSide::above },
        { "p_Glide_On", Kind::roundToggle, 0.1181f, 0.8422f, 0.0181f, 0.0495f, "GLIDE", CaptionSide::above },
        { "p_Glide_Gate", Kind::rectangleToggle, 0.0833f, 0.6806f, 0.0250f, 0.0472f, "GATE", CaptionSide::above },
        { "BankOn", Kind::rectangleToggle, 0.0854f, 0.9278f, 0.0250f, 0.0472f, "BANK", CaptionSide::below },
        { "p_F_EG_MultiTrig", Kind::rectangleToggle, 0.7847f, 0.4278f, 0.0250f, 0.0472f, "MULTI TRIG", CaptionSide::below },
        { "p_F_EG_Reset", Kind::rectangleToggle, 0.8264f, 0.4278f, 0.0250f, 0.0472f, "RESET", CaptionSide::below },
        { "p_F_EG_Sync", Kind::rectangleToggle, 0.8681f, 0.4278f, 0.0250f, 0.0472f, "SYNC", CaptionSide::below },
        { "p_F_EG_Loop", Kind::rectangleToggle, 0.9097f, 0.4278f, 0.0250f, 0.0472f, "LOOP", CaptionSide::below },
        { "p_A_EG_MultiTrig", Kind::rectangleToggle, 0.7847f, 0.7281f, 0.0250f, 0.0472f, "MULTI TRIG", CaptionSide::below },
        { "p_A_EG_Reset", Kind::rectangleToggle, 0.8264f, 0.7281f, 0.0250f, 0.0472f, "RESET", CaptionSide::below },
        { "p_A_EG_Sync", Kind::rectangleToggle, 0.8681f, 0.7281f, 0.0250f, 0.0472f, "SYNC", CaptionSide::below },
        { "p_A_EG_Loop", Kind::rectangleToggle, 0.9097f, 0.7281f, 0.0250f, 0.0472f, "LOOP", CaptionSide::below },
        { "p_F_EG_Latch", Kind::rectangleToggle, 0.9514f, 0.4278f, 0.0250f, 0.0472f, "LATCH", CaptionSide::below },
        { "p_A_EG_Latch", Kind::rectangleToggle, 0.9514f, 0.7281f, 0.0250f, 0.0472f, "LATCH", CaptionSide::below },
        { "p_Osc1_On", Kind::roundToggle, 0.6312f, 0.2890f, 0.0181f, 0.0495f, "ON", CaptionSide::above },
        { "p_Osc2_On", Kind::roundToggle, 0.6312f, 0.5399f, 0.0181f, 0.0495f, "ON", CaptionSide::above },
        { "p_Fb_Ext_On", Kind::roundToggle, 0.6312f, 0.7909f, 0.0181f, 0.0495f, "ON", CaptionSide::above },
        { "p_Noise_On", Kind::roundToggle, 0.5500f, 0.6654f, 0.0181f, 0.0495f, "ON", CaptionSide::above },
        { "p_SubOsc_On", Kind::roundToggle, 0.5500f, 0.4144f, 0.0181f, 0.0495f, "ON", CaptionSide::above },
        { "p_LFO1_Sync", Kind::rectangleToggle, 0.2028f, 0.4278f, 0.0250f, 0.0472f, "SYNC", CaptionSide::above },
        { "p_LFO1_KB_Reset", Kind::rectangleToggle, 0.2389f, 0.4278f, 0.0250f, 0.0472f, "KB RESET", CaptionSide::above },
        { "p_LFO2_Sync", Kind::rectangleToggle, 0.3396f, 0.4278f, 0.0250f, 0.0472f, "SYNC", CaptionSide::above },
        { "p_LFO2_KB_Reset", Kind::rectangleToggle, 0.3757f, 0.4278f, 0.0250f, 0.0472f, "KB RESET", CaptionSide::above },
        { "p_Osc2_Hard_Sync", Kind::rectangleToggle, 0.4389f, 0.4278f, 0.0250f, 0.0472f, "HARD\nSYNC", CaptionSide::right },
        { "p_Osc_KB_Reset", Kind::rectangleToggle, 0.4944f, 0.4278f, 0.0250f, 0.0472f, "KB RESET", CaptionSide::above },
        { "p_Osc2_Duo_Mode", Kind::rectangleToggle, 0.5028f, 0.6787f, 0.0250f, 0.0472f, "DUO", CaptionSide::above },
        { "1", Kind::presetButton, 0.1528f, 0.9278f, 0.0250f, 0.0472f, "1", CaptionSide::below },
        { "16", Kind::presetButton, 0.7382f, 0.9278f, 0.0250f, 0.0472f, "16", CaptionSide::below },
        { "p_Arp_Range", Kind::arpRange, 0.0153f, 0.4525f, 0.0826f, 0.0660f, "ARP RANGE", CaptionSide::below },
        { "p_LFO1_Range", Kind::highRange, 0.1667f, 0.4278f, 0.0250f, 0.0472f, "HIGH", CaptionSide::above },
        { "p_LFO2_Range", Kind::highRange, 0.3035f, 0.4278f, 0.0250f, 0.0472f, "HIGH", CaptionSide::above },
        { "popup", Kind::popup, 0.8667f, 0.0755f, 0.0417f, 0.0778f, "", CaptionSide::none },

    };

    return table;
}

// Works from the fractions, not from the rounded design box, so rounding errors do not grow with
// the page. ARP RATE gives 22, 136, 72 x 78 at the design size. CUTOFF is 127 high there (0.2406 x
// 526 = 126.6) but 253 on a page twice as high, not 254.
juce::Rectangle<int> PanelEditorLayout::boundsAt (const Entry& entry, int width, int height)
{
    // The two axes scale independently, so a page with other proportions stretches its controls: a
    // round button is 26 x 26 at 1440 x 526 but 26 x 52 at 1440 x 1052.
    const auto w = (float) width, h = (float) height;
    // Position and size are rounded separately, so a right edge can fall a pixel away from its own
    // rounded place. On a page 1000 wide, p_Mod1_Pitch_Dest gets x 169 and width 51, ending at
    // 220, though 0.2208 of the page rounds to 221.
    return { juce::roundToInt (entry.fx * w), juce::roundToInt (entry.fy * h),
             juce::roundToInt (entry.fw * w), juce::roundToInt (entry.fh * h) };
}

juce::Rectangle<int> PanelEditorLayout::designBounds (const juce::String& name)
{
    // The comparison is exact, including case, and the first match wins, so names must stay
    // unique: a second row with the same name would never be found here.
    for (const auto& entry : entries())
        if (name == entry.name)
            return boundsAt (entry, designWidth, designHeight);

    // A misspelt or renamed control ends here with a box of no size at the origin, not with an
    // error, so the caller has to check for it.
    return {};
}

// Each call builds a new vector that the caller owns, while the texts in it are literals and
// outlive it. A word is tied to its LED by its index alone, so inserting or swapping words here
// relabels the LEDs.
std::vector<PanelEditorLayout::LedCaption> PanelEditorLayout::ledCaptions (Kind kind)
{
    // A justification names a side of the LED here, not the alignment of text within a box:
    // centredTop puts the word above its LED, and centredRight puts it to the right.
    const auto above = juce::Justification::centredTop, below = juce::Justification::centredBottom;
    const auto left = juce::Justification::centredLeft, right = juce::Justification::centredRight;

    // There is no default label and every Kind has a case, so a compiler that warns about
    // unhandled enum values points here when a kind is added.
    switch (kind)
    {
        // Value 0 lights both LEDs, which the parameter's labels call "OSC 1"; each LED
        // stands for the oscillator it sends to.
        case Kind::modPitchDest:  return { { "OSC 1", below }, { "OSC 2", below } };
        // The entry of this kind has its own caption below the control, so the LED words go above
        // it and the two texts stay apart. The same holds for glideType and arpRange.
        case Kind::glideOsc:      return { { "OSC1", above }, { "OSC2", above } };
        // Here the LED words and the control's own caption both go below, as they do for
        // modPitchDest and filterSlope, so two texts share the space under the control.
        case Kind::osc2KbCtrl:    return { { "LOW", below }, { "HIGH", below } };
        case Kind::filterSlope:   return { { "6", below }, { "12", below }, { "18", below }, { "24 dB", below } };
        case Kind::glideType:     return { { "EXP", above }, { "LCR", above }, { "LCT", above } };
        // Each word is its index less two: index 0 reads -2, index 2 reads 0 and index 4 reads +2.
        case Kind::arpRange:      return { { "-2", above }, { "-1", above }, { "0", above }, { "+1", above }, { "+2", above } };
        // Indices 0 to 2 have their words on the left and 3 to 5 on the right. The order finishes
        // the left group before it starts the right one, so NOISE is index 4; counted row by row
        // it would be 3.
        case Kind::modDest:       return { { "OSC1", left }, { "VCA", left }, { "LFO2", left },
                                           { "OSC2", right }, { "NOISE", right }, { "PGM", right } };
        // These kinds have no word per LED; what is printed for them is at most the single caption
        // in their entry, such as HIGH for highRange.
        case Kind::knob: case Kind::bigKnob: case Kind::switch6: case Kind::switch4:
        case Kind::rectangleToggle: case Kind::roundToggle: case Kind::presetButton:
        case Kind::highRange: case Kind::popup:
            break;
    }

    return {};
}

// The bounds are x, y, width and height in design pixels, so boundsAt cannot scale them. A title's
// placement follows from the controls under it: in MODULATION 1 the SOURCE switch on the right
// starts at y 122 and the LFO RATE knob on the left at y 136, which leaves more room for a title
// at the top left. Moving a top-row control can therefore call for another placement.
const std::vector<PanelEditorLayout::Section>& PanelEditorLayout::sections()
{
    // Seven frames stand side by side from y 106 to 476, and the eighth runs below them from 480
    // to 524, around the preset buttons at y 488 to 513. Neighbours must not overlap: the first
    // ends at 14 + 206 = 220 and the second starts at 228. The eighth ends at 14 + 1412 = 1426,
    // level with the last upper frame at 1110 + 316, so those widths change together.
    static const std::vector<Section> table
    {
        { "ARPEGGIATOR / GLIDE", { 14, 106, 206, 370 }, juce::Justification::centredTop },
        { "MODULATION 1",        { 228, 106, 190, 370 }, juce::Justification::topLeft },
        { "MODULATION 2",        { 425, 106, 190, 370 }, juce::Justification::topLeft },
        { "OSCILLATORS",         { 618, 106, 168, 370 }, juce::Justification::topRight },
        { "MIXER",               { 790, 106, 150, 370 }, juce::Justification::topRight },
        { "FILTER",              { 946, 106, 158, 370 }, juce::Justification::topLeft },
        { "ENVELOPES",           { 1110, 106, 316, 370 }, juce::Justification::centredTop },
        { "",                    { 14, 480, 1412, 44 }, juce::Justification::centredTop },
    };

    return table;
}
