#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/** The item lists of the extended page's choosers. An item's id is the parameter value plus
    one; a list with gaps leaves those values without an item, so the chooser then shows its
    nothing-selected text. */
struct ExtendedChoices
{
    struct Item
    {
        int id;
        juce::String text;
    };

    struct List
    {
        std::vector<Item> items;
        juce::String nothingSelected;
        bool endsWithSeparator = false;
    };

    /** The list of the chooser with this component name; empty for any other name. */
    static List forChooser (const juce::String& name);

    /** The 21 clock divisions, ids 1 to 21. */
    static std::vector<Item> clockDivisions();
    /** The programmable modulation destinations: 88 items, ids 1 to 94. */
    static std::vector<Item> modulationDestinations();
    /** The sequencer's modulation destinations: 89 items, ids 1 to 95. */
    static std::vector<Item> sequencerDestinations();
};
