#pragma once

#include <juce_core/juce_core.h>

/** Writes files through a temporary file beside the target and a rename, so that a
    failed or interrupted write leaves the old file (or no file) rather than a truncated one. */
struct AtomicFile
{
    /** eachFile waits until the bytes are on the disk before the rename; later leaves that to
        one syncFileSystemOf after a batch of files, which costs one wait instead of one each. */
    enum class Sync { eachFile, later };

    /** Creates missing parent folders; returns true only when the target holds the new bytes. */
    static bool write (const juce::File& target, const void* data, size_t size, Sync sync = Sync::eachFile);
    static bool write (const juce::File& target, const juce::MemoryBlock& data);
    static bool write (const juce::File& target, const juce::String& text);

    /** Puts everything written so far on the file system that holds the folder onto the disk. */
    static bool syncFileSystemOf (const juce::File& folder);
};
