#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/** The sequencer page's 89 sequence modulation destinations, with their full names. An
    item's id is the parameter value + 1; the ids 22, 35, 36, 46, 47 and 93 are not listed. */
struct SequencerDestinations
{
    struct Item
    {
        int id;
        const char* text;
    };

    static const std::vector<Item>& items();

    /** The id of the item whose text is exactly `text` (blanks count), 0 for none. */
    static int idForText (const juce::String& text);
};
