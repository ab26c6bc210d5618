#pragma once

#include "RenameCalls.h"

/** One rename of a file or folder that fails when the target name is taken, instead of
    replacing what is there. The kernel's no-replace rename does it in one step; where the file
    system does not offer that, a file is hard-linked to the new name (a link fails on a taken
    name, so nothing can be replaced) and unlinked from the old one, and only what cannot be
    linked, a folder or a file on a file system without hard links, is renamed after checking
    that the name is still free. */
struct NoReplaceRename
{
    /** Sets errno on failure: EEXIST when the name is taken, EXDEV when the target lies on
        another file system. */
    static bool rename (const juce::File& source, const juce::File& target, const RenameCalls& calls = {});
};
