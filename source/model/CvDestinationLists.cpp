/*
 * Supplies two fixed, ordered menus of destination labels, one for the pitch and volume inputs and
 * one for the gate input. Each list is built on its first call and then returned by reference, so
 * callers share it and may hold on to it while the process runs. An item carries text only, which
 * ties its spelling to the label table.
 */
#include "CvDestinationLists.h"

// Labels are the instrument's own eight characters, leading blanks included.
const juce::StringArray& CvDestinationLists::pitchAndVolume()
{
    // The position is not the key: " SUB LEV" stands at index 7 here, while its key in the label
    // table is 92. Reordering changes the menu only, but a changed character or blank breaks the
    // lookup.
    static const juce::StringArray labels {
        " Default", "FILT RES", "FILT DRV", "FILT SLP", "F EG AMT", "F KB AMT", "OSC1 LEV", " SUB LEV",
        "OSC2 LEV", "NOIS LEV", "EXFB LEV", " OSC1 ON", "  SUB ON", " OSC2 ON", "NOISE ON", "EXTFB ON",
        "ARP RATE", "ARP CKDV", "ARP RNGE", "ARP BKFT", "ARP BFMD", " ARP INV", "ARP GLEN", "ARP SWNG",
        "  ARP ON", "GLD TIME", " GLD OSC", "GLD TYPE", "GLD GATE", "GLD LGTO", "  GLD ON", "LFO1RATE",
        "LFO1CKDV", "LFO1RNGE", "LFO1SYNC", "LFO1KBRS", "LFO1KTRK", "MOD1PAMT", "MOD1FAMT", "MOD1PGMA",
        "MOD1PDST", "LFO2RATE", "LFO2CKDV", "LFO2RNGE", "LFO2SYNC", "LFO2KBRS", "LFO2KTRK", "MOD2PAMT",
        "MOD2FAMT", "MOD2PGMA", "MOD2PDST", "OSC1 OCT", "OSC1WAVE", "OSC2SYNC", "OSCKBRST", "OSC2 OCT",
        "OSC2WAVE", "OSC2KCTL", "OSC2 DUO", "OSC2FREQ", "OSC2BEAT", "F EG ATK", "F EG DCY", "F EG SUS",
        "F EG REL", "F EG DLY", "F EG HLD", "FEG VAMT", "FEG KTRK", "FEG MTRG", " FEG RST", "FEG SYNC",
        "FEG LOOP", "FEG LTCH", "A EG ATK", "A EG DCY", "A EG SUS", "A EG REL", "A EG DLY", "A EG HLD",
        "AEG VAMT", "AEG KTRK", "AEG MTRG", "A EG RST", "AEG SYNC", "AEG LOOP", "AEG LTCH", " BEND UP",
        "BEND DWN", "SQMODAMT", "RTCHT CT", "ST1 RSET",
    };

    return labels;
}

const juce::StringArray& CvDestinationLists::gate()
{
    // Not a subset of the other list: "ARP SYNC", "ARPLATCH", "RLEAS ON", "STEP ADV" and "SUST
    // PED" occur only here. The last item has index 34 and key 252.
    static const juce::StringArray labels {
        " Default", "ARP SYNC", "ARP BKFT", "ARP BFMD", " ARP INV", "  ARP ON", "ARPLATCH", "GLD GATE",
        "GLD LGTO", "  GLD ON", "LFO1SYNC", "LFO1KBRS", "LFO2SYNC", "LFO2KBRS", "OSC2SYNC", "OSCKBRST",
        "OSC2 DUO", " OSC1 ON", "  SUB ON", " OSC2 ON", "NOISE ON", "EXTFB ON", "FEG MTRG", " FEG RST",
        "FEG SYNC", "FEG LOOP", "FEG LTCH", "AEG MTRG", "A EG RST", "AEG SYNC", "AEG LOOP", "AEG LTCH",
        "RLEAS ON", "STEP ADV", "SUST PED",
    };

    return labels;
}
