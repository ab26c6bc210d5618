/*
 * Sorts controller numbers by what they may hold and serves the assignable descriptions by their
 * position in one bar-separated text. assignmentText keeps the whole text; token splits it on its
 * first call and afterwards only looks up the index. A description's number is simply its place
 * between the bars, so an entry added, removed or moved shifts the index of those after it.
 */
#include "CcAssignmentList.h"

CcAssignmentList::Kind CcAssignmentList::kindOf (int controller) noexcept
{
    switch (controller)
    {
        case 2: case 6: case 64: case 68: case 96: case 97: case 98: case 99: case 100: case 101:
            return Kind::reserved;
        default:
            // No reserved number lies between 32 and 63, so the two tests cannot disagree. The
            // range 1 to 119 is the caller's to keep: 0 or 120 would come out as assignable.
            return controller >= 32 && controller <= 63 ? Kind::disabled : Kind::assignable;
    }
}

const juce::String& CcAssignmentList::assignmentText()
{
    // The text begins and ends with a bar, which makes token 0 empty and Mod Wheel token 1.
    static const juce::String text (
        "|Mod Wheel|Arp Rate|Arp Sync|Arp Range|Arp Back Forth|Arp BF Mode|Arp Invert|Arp Pattern|Arp On|Arp Latch"
        "|Arp Gate Len|Arp Clk Div|Arp Swing|Arp Step1 Reset|Glide Time|Glide Osc|Glide Type|Glide Gate|Glide Legato"
        "|Glide On|LFO1 Rate|LFO1 Range|LFO1 Sync|LFO1 KB Reset|LFO1 Clk Div|LFO1 KB Track|LFO1 Swing Sync"
        "|Mod1 Ctl1 Amt|Mod1 Ctl2 Amt|Mod1 Ctl3 Amt|Mod1 Ctl4 Amt|Mod1 Ctl4 Src|Mod1 Source|Mod1 Pgm Src|Mod1 Dest"
        "|Mod1 Pgm Dest|Mod1 Pgm Amt|Mod1 Pitch Amt|Mod1 Filter Amt|Mod1 Pitch Dest|LFO2 Rate|LFO2 Range|LFO2 Sync"
        "|LFO2 KB Reset|LFO2 Clk Div|LFO2 KB Track|LFO2 Swing Sync|Mod2 Ctl1 Amt|Mod2 Ctl2 Amt|Mod2 Ctl3 Amt"
        "|Mod2 Ctl4 Amt|Mod2 Ctl4 Src|Mod2 Source|Mod2 Pgm Src|Mod2 Dest|Mod2 Pgm Dest|Mod2 Pgm Amt|Mod2 Pitch Amt"
        "|Mod2 Filter Amt|Mod2 Pitch Dest|Osc1 Octave|Osc1 Wave|Osc2 Hard Sync|Osc KB Reset|Osc2 Octave|Osc2 Wave"
        "|Osc2 KB Ctrl|Osc2 Duo Mode|Osc2 Frequency|Osc2 Beat|Osc1 Level|Osc1 On|SubOsc On|SubOsc Level|Osc2 Level"
        "|Osc2 On|Noise On|Noise Level|Fb Ext Level|Fb Ext On|Filter Cutoff|Filter Resonance|Filter Drive"
        "|Filter Slope|Filter EG Amt|Filter KB Amt|F EG Attack|F EG Decay|F EG Sustain|F EG Release|F EG Delay"
        "|F EG Hold|F EG Vel Amt|F EG KB Track|F EG MultiTrig|F EG Reset|F EG Sync|F EG Loop|F EG Latch"
        "|F EG Clk Div|F EG Attk Exp|F EG GateSrc|A EG Attack|A EG Decay|A EG Sustain|A EG Release|A EG Delay"
        "|A EG Hold|A EG Vel Amt|A EG KB Track|A EG MultiTrig|A EG Reset|A EG Sync|A EG Loop|A EG Latch"
        "|A EG Clk Div|A EG Attk Exp|A EG GateSrc|Output Volume|KB Octave|Note Priority|Release On|Bend Up Amt"
        "|Bend Down Amt|Pitch Wheel Dest|KB Transpose|Preset Volume|Seq Mod Amount|Seq Mod Dest|Seq MW Ctrl"
        "|Seq Mod Only|Ratchet Count|");

    return text;
}

juce::String CcAssignmentList::token (int index)
{
    // Split once, keeping the empty tokens before the first bar and after the last.
    static const juce::StringArray tokens = []
    {
        juce::StringArray split;
        const auto& text = assignmentText();

        for (int start = 0;;)
        {
            const int bar = text.indexOfChar (start, '|');
            // From start 0 the bar at 0 adds an empty token; from start 1 the bar at 10 adds Mod
            // Wheel. After the final bar none is found, and the empty rest ends the list.
            split.add (text.substring (start, bar < 0 ? text.length() : bar));

            if (bar < 0)
                return split;

            start = bar + 1;
        }
    }();

    return tokens[index];   // out of range gives the empty string
}
