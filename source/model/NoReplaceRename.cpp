#include "NoReplaceRename.h"
#include <cerrno>
#include <cstdio>

#ifndef RENAME_NOREPLACE
 #define RENAME_NOREPLACE (1 << 0)
#endif

namespace
{
    bool renameIfStillFree (const juce::File& source, const juce::File& target, const RenameCalls& calls)
    {
        if (RenameCalls::entryExists (target))
        {
            errno = EEXIST;
            return false;
        }

        return calls.rename (source, target);
    }

    bool renameWithoutKernelSupport (const juce::File& source, const juce::File& target, const RenameCalls& calls)
    {
        if (calls.link (source, target))
        {
            calls.unlink (source);
            return true;
        }

        // EPERM is the answer for a folder and for a file system without hard links, which
        // some also tell as a call they do not know.
        return (errno == EPERM || RenameCalls::unsupportedBy (errno)) && renameIfStillFree (source, target, calls);
    }
}

bool NoReplaceRename::rename (const juce::File& source, const juce::File& target, const RenameCalls& calls)
{
    if (calls.renameWithFlags (source, target, RENAME_NOREPLACE))
        return true;

    return RenameCalls::unsupportedBy (errno) && renameWithoutKernelSupport (source, target, calls);
}
