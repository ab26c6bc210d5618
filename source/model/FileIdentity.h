#pragma once

#include <juce_core/juce_core.h>
#include <optional>

/** Which file stands at a path: its device and inode with its size and time of last modification,
    and the bytes of a small one. A rename keeps all of it; a write through a temporary file
    and a rename, or another file brought to the path, changes the inode. Code that must write
    only into the file it read takes the identity then and asks later whether it still holds. */
struct FileIdentity
{
    juce::uint64 device = 0, inode = 0;
    juce::int64 size = 0, modifiedNanoseconds = 0;
    /** The file's bytes when it holds at most mostBytesKept; empty otherwise. */
    juce::MemoryBlock bytes;

    static constexpr size_t mostBytesKept = 4096;

    /** The identity of the regular file at the path, a link followed; none for anything else. */
    static std::optional<FileIdentity> of (const juce::File& file);

    /** True while the file at the path is this one, or another holding the very same bytes
        (as a mirror rewritten whole from the same content leaves it); a small file rewritten
        in place with other bytes no longer stands there, whatever its inode and time. */
    bool standsAt (const juce::File& file) const;

private:
    bool isSameEntry (const FileIdentity& other) const noexcept;
};
