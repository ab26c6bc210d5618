#pragma once

#include <juce_core/juce_core.h>

/** How a preset is copied into a folder without ever overwriting anything: under its first
    name when that is free, else as "<name> copy 1", "<name> copy 2", ... (a name that already
    ends in " copy <n>" is counted afresh from its stem, so "Lead copy 3" gives "Lead copy 1").
    Any entry, file or folder, counts as taken, and each candidate is created exclusively, so
    a name taken between the test and the copy is skipped rather than replaced. */
struct CopyNaming
{
    /** Candidate number `counter` (0 is the first name itself); the extension includes its dot. */
    static juce::String candidate (const juce::String& firstFileName, int counter, const juce::String& extension);

    /** False for text whose bytes are not UTF-8: a name the framework took over unchecked
        (from a drop, say), which no copy may be stored under. */
    static bool isReadable (const juce::String& text);

    /** The file's name for a message: the name itself, or a note asking for it to be renamed
        where the name is not UTF-8 (such a name is never shown as it is). */
    static juce::String shownName (const juce::String& path);

    /** Nothing this editor keeps is larger than a bank file. A larger file dropped in from
        outside is refused by its size before a byte of it is read: copying it would hold the
        window, half a second for a file of 64 MiB. */
    static constexpr juce::int64 largestDroppedFile = 203800;
    static bool isTooLargeToDrop (const juce::File& file)   { return file.existsAsFile() && file.getSize() > largestDroppedFile; }
    /** How a message names a dropped file refused for its size. */
    static juce::String tooLargeToDrop (const juce::File& file)
    {
        return file.getFileName() + " (larger than any preset or bank file)";
    }

    /** Copies `source` into `folder`, starting from `firstFileName` (with extension) and
        counting with the source's extension. The file created, or File() when nothing was
        copied (missing source or folder, unreadable source or name, no free name). */
    static juce::File copyInto (const juce::File& source, const juce::File& folder, const juce::String& firstFileName);
};
