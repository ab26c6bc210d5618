/*
 * Builds the item lists that the extended page's choosers offer, picked by a chooser's component
 * name. forChooser compares the name with fixed strings and takes its list from numbered, from
 * rightAligned for number ranges, or from one of the public list functions; the sequencer's list
 * is an altered copy of the modulation list. Since an id is tied to a parameter value, the order
 * of the texts and the gaps between ids decide which value a choice stands for. Nothing is kept
 * between calls: each one builds new lists.
 */
#include "ExtendedChoices.h"

namespace
{
    using Items = std::vector<ExtendedChoices::Item>;

    /** Consecutive ids from `firstId`, skipping the ids in `gaps`. */
    Items numbered (std::initializer_list<const char*> texts, std::initializer_list<int> gaps = {}, int firstId = 1)
    {
        // Each text takes the next free id, so moving, adding or removing one in the middle shifts
        // the value of those after it.
        Items items;
        int id = firstId;

        for (const auto* text : texts)
        {
            // A loop, not a single test, because gaps can be adjacent: after id 34 the modulation
            // list skips both 35 and 36, and "LFO1KTRK" gets 37.
            while (std::find (gaps.begin(), gaps.end(), id) != gaps.end())
                ++id;

            items.push_back ({ id++, text });
        }

        return items;
    }

    // Ids count from 1 at `from`, whatever its sign: for -12 to 12, the value -12 has id 1, 0 has
    // id 13 and 12 has id 25. Texts are padded on the left to at least `width` characters; a
    // longer text is not cut.
    Items rightAligned (int from, int to, int width, bool offForZero)
    {
        Items items;

        for (int value = from; value <= to; ++value)
        {
            const auto text = offForZero && value == 0 ? juce::String ("OFF") : juce::String (value);
            items.push_back ({ value - from + 1, text.paddedLeft (' ', width) });
        }

        return items;
    }

    // Changes the text alone, so the id and the place in the list stay. An id that is not in the
    // list changes nothing.
    void replace (Items& items, int id, const char* text)
    {
        for (auto& item : items)
            if (item.id == id)
                item.text = text;
    }
}

// The position gives the value: "1/4" is the eleventh text, so it has id 11 and stands for value
// 10.
std::vector<ExtendedChoices::Item> ExtendedChoices::clockDivisions()
{
    return numbered ({ "4", "2.", "2", "1.", "1", "1/2.", "1T", "1/2", "1/4T.", "1/2T", "1/4", "1/8.", "1/4T", "1/8",
                       "1/16.", "1/8T", "1/16", "1/16T", "1/32", "1/32T", "1/64T" });
}

std::vector<ExtendedChoices::Item> ExtendedChoices::modulationDestinations()
{
    // Values without an item: the arpeggiator pattern, the LFOs' phase and duty cycle, and a
    // spare slot; the instrument does not route a modulation bus to them.
    return numbered ({ "EG TIMES", "FILT RES", "FILT DRV", "FILT SLP", "F EG AMT", "F KB AMT", "OSC1 LEV", "SUB LEV",
                       "OSC2 LEV", "EXFB LEV", "OSC1 ON", "SUB ON", "OSC2 ON", "NOISE ON", "EXTFB ON", "ARP RATE",
                       "ARP CKDV", "ARP RNGE", "ARP BKFT", "ARP BFMD", "ARP INV", "ARP GLEN", "ARP ON", "GLD TIME",
                       "GLD OSC", "GLD TYPE", "GLD GATE", "GLD LGTO", "GLD ON", "LFO1CKDV", "LFO1RNGE", "LFO1SYNC",
                       "LFO1KBRS", "LFO1KTRK", "MOD1PAMT", "MOD1FAMT", "MOD1PGMA", "MOD1PDST", "LFO2CKDV", "LFO2RNGE",
                       "LFO2SYNC", "LFO2KBRS", "LFO2KTRK", "MOD2PAMT", "MOD2FAMT", "MOD2PGMA", "MOD2PDST", "OSC1 OCT",
                       "OSC2SYNC", "OSCKBRST", "OSC2 OCT", "OSC2KCTL", "OSC2 DUO", "OSC2FREQ", "OSC2BEAT", "F EG ATK",
                       "F EG DCY", "F EG SUS", "F EG REL", "F EG DLY", "F EG HLD", "FEG VAMT", "FEG KTRK", "FEG MTRG",
                       "FEG RST", "FEG SYNC", "FEG LOOP", "FEG LTCH", "A EG ATK", "A EG DCY", "A EG SUS", "A EG REL",
                       "A EG DLY", "A EG HLD", "AEG VAMT", "AEG KTRK", "AEG MTRG", "A EG RST", "AEG SYNC", "AEG LOOP",
                       "AEG LTCH", "BEND UP", "BEND DWN", "ARP SWNG", "LFO1SWNG", "LFO2SWNG", "SQMODAMT", "RTCHT CT" },
                     { 22, 35, 36, 46, 47, 87 });
}

std::vector<ExtendedChoices::Item> ExtendedChoices::sequencerDestinations()
{
    // The same destinations, with "NONE" first, the filter cutoff in the spare slot, the
    // sequence's own amount left out and the modulation wheel added.
    auto items = modulationDestinations();

    // The ids here are those after the gaps were skipped: "ARP ON" is the 23rd text but has id 24.
    for (const auto& [id, text] : std::initializer_list<std::pair<int, const char*>> {
             { 1, "NONE" }, { 8, " SUB LEV" }, { 11, " OSC1 ON" }, { 12, "  SUB ON" }, { 13, " OSC2 ON" },
             { 21, " ARP INV" }, { 24, " ARP ON" }, { 26, " GLD OSC" }, { 30, "  GLD ON" }, { 70, " FEG RST" } })
        replace (items, id, text);

    // Must come before id 95 is added only in the sense of order: the list runs 92, 94, 95 at the
    // end.
    items.erase (std::remove_if (items.begin(), items.end(), [] (const Item& item) { return item.id == 93; }), items.end());
    // The new item goes directly before id 88, which keeps the ids ascending: 86, 87, 88. Were 88
    // absent, the search would give the end and the item would be appended.
    const auto before88 = std::find_if (items.begin(), items.end(), [] (const Item& item) { return item.id == 88; });
    items.insert (before88, { 87, "F CUTOFF" });
    items.push_back ({ 95, "MODWHEEL" });
    return items;
}

// The match is exact, including case and the trailing blank of "p_Arp_Sync_Src ", so a name
// changed in the layout table must change here too. A name without a match gets no items, an empty
// nothing-selected text and no separator.
ExtendedChoices::List ExtendedChoices::forChooser (const juce::String& name)
{
    const juce::String choose ("CHOOSE"), zero ("0");
    const auto gateSources = numbered ({ "NOTES", "EXTERNAL", "BOTH" });
    const auto programSources = numbered ({ "FILT EG", "AMP EG", "CONST ON", "SINE LFO", "NOIS.LFO", "OSC1 PCH", "OSC2 PCH",
                                            "SEQ NOTE", "SEQ VEL", "SEQ MOD", "PRESSURE", "VELOCITY", "KB TRACK" });
    const auto controllerSources = numbered ({ "BREATH  ", "FLT EG  ", "AMP EG  ", "LFO1    ", "LFO2    " });

    if (name == "p_Pitch_Wheel_Dest")   return { numbered ({ "NONE", "OSC 1", "OSC 2", "BOTH" }), choose };
    if (name == "p_Note_Priority")      return { numbered ({ "LOW", "HIGH", "LAST" }), choose };
    if (name == "p_Bend_Up_Amt")        return { rightAligned (0, 24, 2, false), zero };
    if (name == "p_Bend_Down_Amt")      return { rightAligned (0, 24, 2, false), zero, true };
    if (name == "p_KB_Transpose")       return { rightAligned (-12, 12, 3, true), zero };
    if (name == "p_KB_Octave")          return { rightAligned (-2, 2, 3, false), zero };
    if (name == "p_Seq_Mod_Dest")       return { sequencerDestinations(), choose };
    if (name == "p_Arp_Sync_Src ")      return { numbered ({ "MIDI/TAP" }), choose };

    if (name == "p_Mod1_Ctl4_Src" || name == "p_Mod2_Ctl4_Src")       return { controllerSources, choose, true };
    if (name == "p_Mod1_Pgm_Src" || name == "p_Mod2_Pgm_Src")         return { programSources, choose };
    if (name == "p_Mod1_Pgm_Dest" || name == "p_Mod2_Pgm_Dest")       return { modulationDestinations(), choose };
    if (name == "p_A_EG_GateSrc" || name == "p_F_EG_GateSrc")         return { gateSources, choose };

    for (const auto* clock : { "p_Arp_Clk_Div", "p_LFO1_Clk_Div", "p_LFO2_Clk_Div", "p_F_EG_Clk_Div", "p_A_EG_Clk_Div" })
        if (name == clock)
            return { clockDivisions(), choose };

    return {};
}
