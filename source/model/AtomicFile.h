#pragma once

#include <juce_core/juce_core.h>

/** Writes files through a temporary file beside the target and a rename, so that a
    failed or interrupted write leaves the old file (or no file) rather than a truncated one.
    A target that is a link is written where the link leads, beside the file it ends at, so
    the link stays and whoever else links there sees the change; the rewritten file keeps the
    mode it had, and a file whose mode forbids us writing is left as it is. */
struct AtomicFile
{
    /** eachFile waits until the bytes are on the disk before the rename; later leaves that to
        one syncFileSystemOf after a batch of files, which costs one wait instead of one each. */
    enum class Sync { eachFile, later };

    /** Creates missing parent folders; returns true only when the target holds the new bytes.
        False, and nothing changed, for a folder, a FIFO or a device, and for a file we may not
        write (its write bits are looked at, since the superuser passes every other check). */
    static bool write (const juce::File& target, const void* data, size_t size, Sync sync = Sync::eachFile);
    static bool write (const juce::File& target, const juce::MemoryBlock& data);
    static bool write (const juce::File& target, const juce::String& text);

    /** Creates the target's missing parent folders; true when they are there afterwards, also
        when another thread or program made them at the same moment. */
    static bool createParentFolder (const juce::File& target);

    /** Puts everything written so far on the file system that holds the folder onto the disk. */
    static bool syncFileSystemOf (const juce::File& folder);
};
