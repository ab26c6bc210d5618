/*
 * Both comparisons go through one natural, case-insensitive name comparison; compareElements only
 * fetches the names first.
 */
#include "FileSorter.h"

int FileSorter::compareElements (const juce::File& a, const juce::File& b)
{
    return compareNames (a.getFileName(), b.getFileName());
}

int FileSorter::compareNames (const juce::String& a, const juce::String& b)
{
    return a.compareNatural (b, false);
}
