#pragma once

#include <juce_core/juce_core.h>
#include <vector>
#include "FileJobSteps.h"

class HardwareBank;

/** The preset table's ways of storing presets in a folder: pasted ones, bank slots and files
    dropped from outside. Each copy takes a free name by the copy naming rule, so nothing in
    the folder is ever replaced. The copies run on the librarian's file job thread: each counts
    its files in `steps` and stops before the next one once they are cancelled, and each
    returns the names of what could not be copied. */
struct PresetCopies
{
    /** The files of these full paths, under their own file names; a source that no longer
        exists is not looked for. */
    static juce::StringArray paste (const juce::StringArray& paths, const juce::File& folder, FileJobSteps& steps);

    /** A bank slot to be copied: its file, the first name its copy is given and how a
        message names it. */
    struct Slot
    {
        juce::File file;
        juce::String firstFileName, label;
    };

    /** The slots' files, named after their presets ("Untitled" for a nameless one); a slot
        whose file is missing is skipped. Read from the bank, so on the message thread. */
    static std::vector<Slot> slotsToStore (const HardwareBank& bank, const juce::Array<int>& slots);
    static juce::StringArray storeSlots (const std::vector<Slot>& slots, const juce::File& folder, FileJobSteps& steps);

    /** Outside files, under their own file names; what lies in the folder already, or below
        it, is skipped rather than copied onto itself; a file larger than a bank file is
        refused (CopyNaming::largestDroppedFile). */
    static juce::StringArray storeDroppedFiles (const juce::StringArray& paths, const juce::File& folder, FileJobSteps& steps);

    /** The files of the absolute paths among these, in order. */
    static juce::Array<juce::File> filesOfPaths (const juce::StringArray& paths);
};
