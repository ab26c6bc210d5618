/*
 * Wraps the system's rename, link, unlink and lstat calls for juce::File paths, turning a result
 * of 0 into true and leaving errno for the caller to read.
 */
#include "RenameCalls.h"
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // getFullPathName returns a reference to the file's own string, so the pointer is good only as
    // long as `file` lives unchanged.
    const char* pathOf (const juce::File& file)   { return file.getFullPathName().toRawUTF8(); }
}

bool RenameCalls::renameWithFlagsBySystem (const juce::File& from, const juce::File& to, unsigned int flags)
{
    return ::renameat2 (AT_FDCWD, pathOf (from), AT_FDCWD, pathOf (to), flags) == 0;
}

bool RenameCalls::renameBySystem (const juce::File& from, const juce::File& to)
{
    return ::rename (pathOf (from), pathOf (to)) == 0;
}

bool RenameCalls::linkBySystem (const juce::File& existing, const juce::File& newName)
{
    return ::link (pathOf (existing), pathOf (newName)) == 0;
}

bool RenameCalls::unlinkBySystem (const juce::File& file)
{
    return ::unlink (pathOf (file)) == 0;
}

bool RenameCalls::unsupportedBy (int error)
{
    // Errors about the entry itself, such as EEXIST or EACCES, give false.
    return error == EINVAL || error == ENOSYS || error == ENOTSUP;
}

bool RenameCalls::entryExists (const juce::File& entry)
{
    struct stat info {};
    return ::lstat (pathOf (entry), &info) == 0;
}
