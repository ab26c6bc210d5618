#include "FileIdentity.h"
#include "RegularFileReader.h"
#include <sys/stat.h>

namespace
{
    std::optional<FileIdentity> entryAt (const juce::File& file)
    {
        struct stat info {};

        if (file == juce::File() || ::stat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
            return std::nullopt;

        FileIdentity identity;
        identity.device = (juce::uint64) info.st_dev;
        identity.inode = (juce::uint64) info.st_ino;
        identity.size = (juce::int64) info.st_size;
        identity.modifiedNanoseconds = (juce::int64) info.st_mtim.tv_sec * 1000000000 + (juce::int64) info.st_mtim.tv_nsec;
        return identity;
    }
}

std::optional<FileIdentity> FileIdentity::of (const juce::File& file)
{
    auto identity = entryAt (file);

    if (identity && identity->size <= (juce::int64) mostBytesKept)
        if (const auto read = RegularFileReader::read (file, mostBytesKept))
            identity->bytes = *read;

    return identity;
}

bool FileIdentity::standsAt (const juce::File& file) const
{
    const auto now = entryAt (file);

    if (! now)
        return false;

    // A small file is known by its bytes: one rewritten in place at the same size keeps its
    // inode, and its time too when copied over with its times kept or within one clock tick.
    const bool bytesKnown = size <= (juce::int64) mostBytesKept && bytes.getSize() == (size_t) size;

    if (! bytesKnown)
        return isSameEntry (*now);

    if (now->size != size)
        return false;

    const auto read = RegularFileReader::read (file, mostBytesKept);
    return read && *read == bytes;
}

bool FileIdentity::isSameEntry (const FileIdentity& other) const noexcept
{
    return device == other.device && inode == other.inode && size == other.size
        && modifiedNanoseconds == other.modifiedNanoseconds;
}
