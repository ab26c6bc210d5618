#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include "FileJobSteps.h"

/** What a drop on the folder pane does to the files: presets from the preset table are moved
    (or copied) into a folder, files from outside are copied in (bank slots are stored as the
    preset table stores them, by PresetCopies). Nothing is ever replaced: a name already taken
    gets the next free "<name> copy <n>". Each counts its files in `steps` and stops before the
    next one once they are cancelled; each returns the names of what it could not store. */
struct FolderDrops
{
    /** Where a preset went: the moved one's old and new path. */
    using Moved = std::function<void (const juce::File& from, const juce::File& to)>;

    /** A preset already in `folder` stays as it is; each one moved is told to `moved`, on the
        thread doing the work, as soon as it is moved. */
    static juce::StringArray movePresets (const juce::Array<juce::File>& presets, const juce::File& folder, bool copy,
                                          FileJobSteps& steps, const Moved& moved = nullptr);

    /** Folders from outside are not copied: their contents are not looked through. A file
        whose name is not UTF-8 is refused, never stored under a broken name, and stands in
        the result as a note saying so; so does a file refused as larger than a bank file
        (CopyNaming::largestDroppedFile). */
    static juce::StringArray copyOutsideFiles (const juce::StringArray& paths, const juce::File& folder, FileJobSteps& steps);

    /** Moves `source` into `folder` under its own name or, when taken, the first free copy
        name, and gives that file; File() when it could not be moved. */
    static juce::File moveUnderFreeName (const juce::File& source, const juce::File& folder);
};
