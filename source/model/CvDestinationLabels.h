#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The instrument's 8-character names of the destinations its CV inputs can drive:
    key 0 is the default destination, key k in 1..175 the parameter with ID k - 1,
    252..254 the pedal and step inputs. No two keys share a label. */
struct CvDestinationLabels
{
    static juce::ValueTree create();
};
