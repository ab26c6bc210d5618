#pragma once

#include <juce_core/juce_core.h>

/** Orders files by their names (with extension, without folder) in natural order, digit
    runs compared as numbers, ignoring case. */
class FileSorter
{
public:
    static int compareElements (const juce::File& a, const juce::File& b);
};
