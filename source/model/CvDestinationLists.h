#pragma once

#include <juce_core/juce_core.h>

/** The items of the Mapping page's CV choosers, in the order the instrument's manual lists
    them. Each is a label of the processor's CV destination labels; the key a label stands
    for is looked up there whenever it is needed, never kept with the item. */
struct CvDestinationLists
{
    /** The destinations of the pitch and the volume input: 92 labels. */
    static const juce::StringArray& pitchAndVolume();

    /** The destinations of the gate input, which only switches: 35 labels. */
    static const juce::StringArray& gate();
};
