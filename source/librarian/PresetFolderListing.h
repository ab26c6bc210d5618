#pragma once

#include <juce_core/juce_core.h>

/** The preset files of a folder as the librarian's tables and the editor's selector list
    them: files lying directly in the folder whose extension is ".syx" in any case, whose
    size is exactly 756 bytes and whose name is longer than 4 characters, in FileSorter order.
    Names beginning with a dot are never listed: they are hidden files, among them the
    temporary files a write leaves behind when it is interrupted. */
struct PresetFolderListing
{
    static juce::Array<juce::File> presetFiles (const juce::File& folder);

    /** The rule for one file, given its name and size. */
    static bool isPreset (const juce::String& fileName, juce::int64 size);
    static bool isPreset (const juce::File& file);
};
