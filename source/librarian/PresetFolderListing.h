#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include <vector>
#include "SysexReader.h"

class UnlistedNames;

/** The preset files of a folder as the librarian's tables and the editor's selector list
    them: files lying directly in the folder whose extension is ".syx" in any case, whose
    size is exactly 756 bytes and whose name is longer than 4 characters, in FileSorter order.
    Names beginning with a dot are never listed: they are hidden files, among them the
    temporary files a write leaves behind when it is interrupted. */
struct PresetFolderListing
{
    /** Names that are not UTF-8 are left out of every listing here, and their folder told to
        `toTell`, if given. */
    static juce::Array<juce::File> presetFiles (const juce::File& folder, UnlistedNames* toTell = nullptr);

    /** One listed preset file: its name in the folder and what its dump says of the preset
        (a name of "" and category 0 when the file holds no readable dump). */
    struct Summary
    {
        juce::String fileName;
        SysexReader::Summary preset;
    };

    /** Tells a listing that its result is no longer wanted. */
    using Abandoned = std::function<bool()>;

    /** The presets of `folder` in FileSorter order with their names and categories, each
        file read once and only as far as a dump needs checking, none made into a File:
        what a table of thousands of presets needs, cheaply enough for any thread. Stops
        early, with what it has, once `abandoned` says so. */
    static std::vector<Summary> presetSummaries (const juce::File& folder, const Abandoned& abandoned,
                                                 UnlistedNames* toTell = nullptr);

    /** The rule for one file, given its name and size. */
    static bool isPreset (const juce::String& fileName, juce::int64 size);
    static bool isPreset (const juce::File& file);
};
