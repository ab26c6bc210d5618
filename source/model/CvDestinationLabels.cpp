/*
 * Holds one fixed table that pairs numeric destination keys with 8-character display labels, and
 * hands it out as a property tree. create() gives out the tree and build() fills it, which happens
 * on the first call only. Each property's name is a key written in decimal and its value is the
 * label, so a lookup by key is a property read, while a lookup by label has to walk the
 * properties.
 */
#include "CvDestinationLabels.h"

juce::ValueTree CvDestinationLabels::create()
{
    // Built once per process; every processor shares the same constant tree.
    static const juce::ValueTree shared = build();
    // A ValueTree is a reference-counted handle, so the copy returned here still points at the one
    // shared tree: a property set through it would show up for every other holder.
    return shared;
}

juce::ValueTree CvDestinationLabels::build()
{
    // Keys have gaps: 1, 2 and 9, for example, have no entry, so the tree has no property of that
    // name. Leading blanks are part of a label, because other code matches the whole text.
    static constexpr struct { int key; const char* label; } labels[] =
    {
        { 0, " Default" }, { 3, "ARP RATE" }, { 4, "ARP SYNC" }, { 5, "ARP RNGE" },
        { 6, "ARP BKFT" }, { 7, "ARP BFMD" }, { 8, " ARP INV" }, { 10, "  ARP ON" },
        { 11, "ARPLATCH" }, { 12, "ARP GLEN" }, { 13, "ARP CKDV" }, { 15, "ARP SWNG" },
        { 17, "GLD TIME" }, { 18, " GLD OSC" }, { 19, "GLD TYPE" }, { 20, "GLD GATE" },
        { 21, "GLD LGTO" }, { 22, "  GLD ON" }, { 23, "LFO1RATE" }, { 24, "LFO1RNGE" },
        { 25, "LFO1SYNC" }, { 26, "LFO1KBRS" }, { 27, "LFO1CKDV" }, { 30, "LFO1KTRK" },
        { 44, "MOD1PGMA" }, { 45, "MOD1PAMT" }, { 46, "MOD1FAMT" }, { 47, "MOD1PDST" },
        { 48, "LFO2RATE" }, { 49, "LFO2RNGE" }, { 50, "LFO2SYNC" }, { 51, "LFO2KBRS" },
        { 52, "LFO2CKDV" }, { 55, "LFO2KTRK" }, { 69, "MOD2PGMA" }, { 70, "MOD2PAMT" },
        { 71, "MOD2FAMT" }, { 72, "MOD2PDST" }, { 79, "OSC1 OCT" }, { 80, "OSC1WAVE" },
        { 81, "OSC2SYNC" }, { 82, "OSCKBRST" }, { 83, "OSC2 OCT" }, { 84, "OSC2WAVE" },
        { 85, "OSC2KCTL" }, { 86, "OSC2 DUO" }, { 87, "OSC2FREQ" }, { 88, "OSC2BEAT" },
        { 89, "OSC1 LEV" }, { 90, " OSC1 ON" }, { 91, "  SUB ON" }, { 92, " SUB LEV" },
        { 93, "OSC2 LEV" }, { 94, " OSC2 ON" }, { 95, "NOISE ON" }, { 96, "NOIS LEV" },
        { 97, "EXFB LEV" }, { 98, "EXTFB ON" }, { 100, "FILT RES" }, { 101, "FILT DRV" },
        { 102, "FILT SLP" }, { 103, "F EG AMT" }, { 104, "F KB AMT" }, { 105, "F EG ATK" },
        { 106, "F EG DCY" }, { 107, "F EG SUS" }, { 108, "F EG REL" }, { 109, "F EG DLY" },
        { 110, "F EG HLD" }, { 111, "FEG VAMT" }, { 112, "FEG KTRK" }, { 113, "FEG MTRG" },
        { 114, " FEG RST" }, { 115, "FEG SYNC" }, { 116, "FEG LOOP" }, { 117, "FEG LTCH" },
        { 127, "A EG ATK" }, { 128, "A EG DCY" }, { 129, "A EG SUS" }, { 130, "A EG REL" },
        { 131, "A EG DLY" }, { 132, "A EG HLD" }, { 133, "AEG VAMT" }, { 134, "AEG KTRK" },
        { 135, "AEG MTRG" }, { 136, "A EG RST" }, { 137, "AEG SYNC" }, { 138, "AEG LOOP" },
        { 139, "AEG LTCH" }, { 153, "RLEAS ON" }, { 154, " BEND UP" }, { 155, "BEND DWN" },
        { 159, "SQMODAMT" }, { 165, "RTCHT CT" }, { 252, "SUST PED" }, { 253, "STEP ADV" },
        { 254, "ST1 RSET" },
    };

    juce::ValueTree tree ("CVSpecialValues");

    // Key 100 becomes the property "100" with the value "FILT RES". A key entered twice would
    // silently keep the later label. No undo manager is passed, since this is not a user's edit.
    for (const auto& entry : labels)
        tree.setProperty (juce::Identifier (juce::String (entry.key)), entry.label, nullptr);

    return tree;
}
