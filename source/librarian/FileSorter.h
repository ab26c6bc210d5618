#pragma once

#include <juce_core/juce_core.h>

/** Orders files by their names (with extension, without folder) in natural order, digit
    runs compared as numbers, ignoring case. */
class FileSorter
{
public:
    static int compareElements (const juce::File& a, const juce::File& b);

    /** The same order for file names already at hand, so a listing compares without
        making a name per comparison. */
    static int compareNames (const juce::String& a, const juce::String& b);
};
