#include "EntryExchange.h"
#include "NoReplaceRename.h"
#include <cerrno>
#include <cstdio>
#include <fcntl.h>

#ifndef RENAME_EXCHANGE
 #define RENAME_EXCHANGE (1 << 1)
#endif

namespace
{
    const char* path (const juce::File& file)   { return file.getFullPathName().toRawUTF8(); }

    bool entryExists (const juce::File& file)   { return file.exists() || file.isSymbolicLink(); }

    /** A file system that cannot exchange says so with these. */
    bool exchangeUnsupported (int error)   { return error == EINVAL || error == ENOSYS || error == ENOTSUP; }

    /** With at most one entry there is nothing to exchange: it moves to the other name. */
    bool moveTheOnlyEntry (const juce::File& first, const juce::File& second)
    {
        if (entryExists (first))
            return NoReplaceRename::rename (first, second);

        return ! entryExists (second) || NoReplaceRename::rename (second, first);
    }

    /** Puts an entry back after a later step failed, keeping that step's errno. */
    void undo (const juce::File& from, const juce::File& to)
    {
        const int error = errno;
        NoReplaceRename::rename (from, to);
        errno = error;
    }
}

bool EntryExchange::exchange (const juce::File& first, const juce::File& second)
{
    if (! entryExists (first) || ! entryExists (second))
        return moveTheOnlyEntry (first, second);

    if (::renameat2 (AT_FDCWD, path (first), AT_FDCWD, path (second), RENAME_EXCHANGE) == 0)
        return true;

    return exchangeUnsupported (errno) && exchangeWithoutKernelSupport (first, second);
}

bool EntryExchange::exchangeWithoutKernelSupport (const juce::File& first, const juce::File& second)
{
    if (! entryExists (first) || ! entryExists (second))
        return moveTheOnlyEntry (first, second);

    const auto spare = first.getSiblingFile ("." + first.getFileName() + ".exchange");

    if (! NoReplaceRename::rename (second, spare))
        return false;

    if (! NoReplaceRename::rename (first, second))
    {
        undo (spare, second);
        return false;
    }

    if (! NoReplaceRename::rename (spare, first))
    {
        undo (second, first);
        undo (spare, second);
        return false;
    }

    return true;
}
