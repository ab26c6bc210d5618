#pragma once

#include "RenameCalls.h"
#include <cerrno>
#include <memory>

/** Rename calls as a file system answers them that refuses the kernel's rename flags (EINVAL,
    as NFS and many FUSE file systems do, or another answer that says the same), and as one that also fails one chosen move of an
    entry, as a failing disk does. Every other call is the system's. */
namespace FailingRenameCalls
{
    /** The flags refused with `answer`: EINVAL, or what other file systems say (ENOSYS,
        EOPNOTSUPP). */
    inline RenameCalls withoutFlags (int answer = EINVAL)
    {
        RenameCalls calls;
        calls.renameWithFlags = [answer] (const juce::File&, const juce::File&, unsigned int)
        {
            errno = answer;
            return false;
        };
        return calls;
    }

    /** Without flags, and the `failing`-th rename of an entry (by link, for a file, or by
        rename, for a folder; counted from 1) fails with EIO; the steps taken to undo it pass. */
    inline RenameCalls withoutFlagsFailingMove (int failing)
    {
        auto calls = withoutFlags();
        const auto moves = std::make_shared<int> (0);
        const auto failsNow = [moves, failing]
        {
            if (++*moves != failing)
                return false;

            errno = EIO;
            return true;
        };

        calls.link = [failsNow] (const juce::File& existing, const juce::File& newName)
        {
            if (existing.isDirectory())
                return RenameCalls::linkBySystem (existing, newName);   // EPERM: the folder is renamed instead

            return ! failsNow() && RenameCalls::linkBySystem (existing, newName);
        };
        calls.rename = [failsNow] (const juce::File& from, const juce::File& to)
        {
            return ! failsNow() && RenameCalls::renameBySystem (from, to);
        };
        return calls;
    }
}
