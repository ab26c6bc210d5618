#pragma once

#include <juce_core/juce_core.h>

/** The preset files of a folder as the librarian's tables list them: ".syx" files of
    exactly 756 bytes whose names are longer than 4 characters, in FileSorter order. */
struct PresetFolderListing
{
    static juce::Array<juce::File> presetFiles (const juce::File& folder);
};
