#pragma once

#include <juce_core/juce_core.h>

class HardwareBank;

/** The preset table's ways of storing presets in a folder: pasted ones, bank slots and files
    dropped from outside. Each copy takes a free name by the copy naming rule, so nothing in
    the folder is ever replaced. Each returns the names of what could not be copied. */
struct PresetCopies
{
    /** The files of these full paths, under their own file names; a source that no longer
        exists is not looked for. */
    static juce::StringArray paste (const juce::StringArray& paths, const juce::File& folder);

    /** The slot files of these slots, named after their presets ("Untitled" for a nameless
        one); a slot whose file is missing is skipped. */
    static juce::StringArray storeSlots (const HardwareBank& bank, const juce::Array<int>& slots, const juce::File& folder);

    /** Outside files, under their own file names; what lies in the folder already, or below
        it, is skipped rather than copied onto itself; a file larger than a bank file is
        refused (CopyNaming::largestDroppedFile). */
    static juce::StringArray storeDroppedFiles (const juce::StringArray& paths, const juce::File& folder);

    /** The files of the absolute paths among these, in order. */
    static juce::Array<juce::File> filesOfPaths (const juce::StringArray& paths);
};
