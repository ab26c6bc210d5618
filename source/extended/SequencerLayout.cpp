/*
 * Holds the sequencer page's geometry as fractions of its width and height, with the texts that go
 * with it. Controls are looked up by name through place(), step columns are computed by column(),
 * and bounds() turns either into pixels for a page of a given size. Captions carry control names
 * instead of coordinates, so moving a control in places() moves the anchor of its caption too.
 */
#include "SequencerLayout.h"
#include <cstring>

namespace
{
    // At the design width of 1440 the columns start at 96, 174, 252 and so on, 78 pixels apart. A
    // column is 79 wide, so neighbours share one pixel.
    constexpr float columnX[SequencerLayout::numColumns] = { 0.0667f, 0.1208f, 0.175f, 0.2292f, 0.2833f, 0.3375f, 0.3917f, 0.4458f,
                                                             0.5f, 0.5542f, 0.6083f, 0.6625f, 0.7167f, 0.7708f, 0.825f, 0.8792f };
    constexpr float columnY = 0.2652f, columnWidth = 0.0549f, columnHeight = 0.6494f;
    constexpr float buttonY = 0.0915f, buttonWidth = 0.025f, buttonHeight = 0.0732f;
    constexpr float fieldY = 0.0976f, fieldHeight = 0.061f;
    // At the design height of 328 the up arrow covers 27 to 40 and the down arrow starts at 43,
    // which leaves a gap of three pixels.
    constexpr float arrowUpY = 0.0823f, arrowDownY = 0.1311f, arrowWidth = 0.0118f, arrowHeight = 0.0396f;
}

// The names are the keys for place() and for captions(), so a renamed control has to be renamed in
// both tables.
const std::vector<SequencerLayout::Place>& SequencerLayout::places()
{
    static const std::vector<Place> table {
        { "seqModDest_k",       0.2014f, 0.0945f,    0.1611f,     0.061f },
        { "page1_k",            0.7708f, buttonY,    buttonWidth, buttonHeight },
        { "page2_k",            0.825f,  buttonY,    buttonWidth, buttonHeight },
        { "page3_k",            0.8792f, buttonY,    buttonWidth, buttonHeight },
        { "page4_k",            0.9333f, buttonY,    buttonWidth, buttonHeight },
        { "seqModOnly_k",       0.4472f, buttonY,    buttonWidth, buttonHeight },
        { "loadSequence_k",     0.5278f, buttonY,    buttonWidth, buttonHeight },
        { "saveSequence_k",     0.5819f, buttonY,    buttonWidth, buttonHeight },
        { "discardChanges_k",   0.6361f, buttonY,    buttonWidth, buttonHeight },
        { "randomize_k",        0.6903f, buttonY,    buttonWidth, buttonHeight },
        { "ratchetCount_k",     0.0222f, fieldY,     0.0278f,     fieldHeight },
        { "ratchetCountUp_k",   0.0528f, arrowUpY,   arrowWidth,  arrowHeight },
        { "ratchetCountDown_k", 0.0528f, arrowDownY, arrowWidth,  arrowHeight },
        { "firstStep_k",        0.0875f, fieldY,     0.0278f,     fieldHeight },
        { "firstStepUp_k",      0.1181f, arrowUpY,   arrowWidth,  arrowHeight },
        { "firstStepDown_k",    0.1181f, arrowDownY, arrowWidth,  arrowHeight },
        { "lastStep_k",         0.141f,  fieldY,     0.0278f,     fieldHeight },
        { "lastStepUp_k",       0.1715f, arrowUpY,   arrowWidth,  arrowHeight },
        { "lastStepDown_k",     0.1715f, arrowDownY, arrowWidth,  arrowHeight },
        { "seqModAmt_k",        0.3778f, fieldY,     0.0403f,     fieldHeight },
        { "seqModAmtUp_k",      0.4125f, arrowUpY,   arrowWidth,  arrowHeight },
        { "seqModAmtDown_k",    0.4125f, arrowDownY, arrowWidth,  arrowHeight },
    };
    return table;
}

// Compares the characters of the names, not the pointers, so a name may come from any string.
const SequencerLayout::Place& SequencerLayout::place (const char* name)
{
    for (const auto& p : places())
        if (std::strcmp (p.name, name) == 0)
            return p;

    // An unknown name stops a debug build here; a release build goes on with the first row, the
    // place of "seqModDest_k".
    jassertfalse;
    return places().front();
}

// The index is not checked, so n must be 0..15. The columns differ in x alone and share the name
// "column", which places() does not list.
SequencerLayout::Place SequencerLayout::column (int n)
{
    return { "column", columnX[n], columnY, columnWidth, columnHeight };
}

// `first` and `last` must be names from places(). A caption that belongs to a single control gives
// that name twice.
const std::vector<SequencerLayout::Caption>& SequencerLayout::captions()
{
    static const std::vector<Caption> table {
        { "RATCHET",                  "ratchetCount_k",  "ratchetCountUp_k", true },
        { "STEP SETTINGS",            "firstStep_k",     "lastStepUp_k",     true },
        { "MODULATION",               "seqModDest_k",    "seqModOnly_k",     true },
        { "MEMORY",                   "loadSequence_k",  "randomize_k",      true },
        { "SEQUENCER PAGE",           "page1_k",         "page4_k",          true },
        { "MULTIPLE",                 "ratchetCount_k",  "ratchetCountUp_k", false },
        { "FIRST STEP",               "firstStep_k",     "firstStepUp_k",    false },
        { "LAST STEP",                "lastStep_k",      "lastStepUp_k",     false },
        { "SEQUENCE MOD DESTINATION", "seqModDest_k",    "seqModDest_k",     false },
        { "MOD AMT",                  "seqModAmt_k",     "seqModAmtUp_k",    false },
        { "MOD ONLY",                 "seqModOnly_k",    "seqModOnly_k",     false },
        { "LOAD SEQUENCE",            "loadSequence_k",  "loadSequence_k",   false },
        { "SAVE SEQUENCE",            "saveSequence_k",  "saveSequence_k",   false },
        { "DISCARD CHANGES",          "discardChanges_k", "discardChanges_k", false },
        { "RANDOMIZE",                "randomize_k",     "randomize_k",      false },
        { "1-16",                     "page1_k",         "page1_k",          false },
        { "17-32",                    "page2_k",         "page2_k",          false },
        { "33-48",                    "page3_k",         "page3_k",          false },
        { "49-64",                    "page4_k",         "page4_k",          false },
    };
    return table;
}

const std::vector<SequencerLayout::RowCaption>& SequencerLayout::rowCaptions()
{
    static const std::vector<RowCaption> table {
        { "STEP NUMBER",    0.0f,    0.0939f },
        { "PITCH 1",        0.1033f, 0.1362f },
        { "PITCH 2",        0.2535f, 0.1362f },
        { "VELOCITY",       0.4038f, 0.1362f },
        { "MODULATION",     0.554f,  0.1362f },
        { "REST / TIE",     0.7042f, 0.1362f },
        { "SKIP / RATCHET", 0.8545f, 0.1362f },
    };
    return table;
}

// Position and size are rounded separately, so a control keeps its size wherever it stands, but
// its right or bottom edge can be a pixel off the rounded sum. At 1440 by 328, "page1_k" becomes
// 1110, 30, 36, 24.
juce::Rectangle<int> SequencerLayout::bounds (const Place& p, int width, int height)
{
    return { juce::roundToInt (p.x * (float) width), juce::roundToInt (p.y * (float) height),
             juce::roundToInt (p.width * (float) width), juce::roundToInt (p.height * (float) height) };
}
