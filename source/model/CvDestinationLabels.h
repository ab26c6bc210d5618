#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The instrument's 8-character names of the destinations its CV inputs can drive:
    key 0 is the default destination, key k in 1..175 the parameter with ID k - 1,
    252..254 the pedal and step inputs. No two keys share a label. */
struct CvDestinationLabels
{
    /** The labels, shared by every caller of the process: read them, never change them. */
    static juce::ValueTree create();

private:
    static juce::ValueTree build();
};
