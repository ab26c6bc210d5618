#pragma once

#include <juce_core/juce_core.h>
#include <functional>

/** The system calls that give an entry another name, each answering as the system does (true,
    or false with errno set). NoReplaceRename and EntryExchange take every step through one of
    these, so a file system that refuses the kernel's rename flags (NFS, CIFS, many FUSE file
    systems answer EINVAL) is met in one place and the same way by every caller; tests give calls
    that answer so, or that fail one chosen step. */
struct RenameCalls
{
    /** renameat2(2) with RENAME_NOREPLACE or RENAME_EXCHANGE. */
    std::function<bool (const juce::File& from, const juce::File& to, unsigned int flags)> renameWithFlags = renameWithFlagsBySystem;
    /** rename(2), which replaces what stands under the new name. */
    std::function<bool (const juce::File& from, const juce::File& to)> rename = renameBySystem;
    /** link(2), which fails on a taken name. */
    std::function<bool (const juce::File& existing, const juce::File& newName)> link = linkBySystem;
    /** unlink(2): removes one name of a file. */
    std::function<bool (const juce::File& file)> unlink = unlinkBySystem;

    static bool renameWithFlagsBySystem (const juce::File& from, const juce::File& to, unsigned int flags);
    static bool renameBySystem (const juce::File& from, const juce::File& to);
    static bool linkBySystem (const juce::File& existing, const juce::File& newName);
    static bool unlinkBySystem (const juce::File& file);

    /** True when the errno of a failed call says the file system cannot do it at all, rather
        than that this one entry could not be moved. */
    static bool unsupportedBy (int error);

    /** True when anything stands under the name, a dangling link included. */
    static bool entryExists (const juce::File& entry);
};
