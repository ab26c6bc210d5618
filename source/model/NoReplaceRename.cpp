#include "NoReplaceRename.h"
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
 #define RENAME_NOREPLACE (1 << 0)
#endif

namespace
{
    const char* path (const juce::File& file)   { return file.getFullPathName().toRawUTF8(); }

    bool entryExists (const juce::File& file)   { return file.exists() || file.isSymbolicLink(); }

    /** A file system that cannot rename without replacing says so with these. */
    bool noReplaceUnsupported (int error)   { return error == EINVAL || error == ENOSYS || error == ENOTSUP; }

    bool renameIfStillFree (const juce::File& source, const juce::File& target)
    {
        if (entryExists (target))
        {
            errno = EEXIST;
            return false;
        }

        return ::rename (path (source), path (target)) == 0;
    }
}

bool NoReplaceRename::rename (const juce::File& source, const juce::File& target)
{
    if (::renameat2 (AT_FDCWD, path (source), AT_FDCWD, path (target), RENAME_NOREPLACE) == 0)
        return true;

    return noReplaceUnsupported (errno) && renameWithoutKernelSupport (source, target);
}

bool NoReplaceRename::renameWithoutKernelSupport (const juce::File& source, const juce::File& target)
{
    if (::link (path (source), path (target)) == 0)
    {
        ::unlink (path (source));
        return true;
    }

    // EPERM is the answer for a folder and for a file system without hard links.
    return errno == EPERM && renameIfStillFree (source, target);
}
