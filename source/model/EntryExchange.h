#pragma once

#include "RenameCalls.h"

/** Swaps what two names in one folder stand for, in one step where the kernel can, so that
    each name always holds one of the two entries and neither is ever lost. A name with nothing
    under it takes part too: the other entry moves to it. Doing it again undoes it. Where the
    file system cannot exchange, three no-replace renames through a spare hidden name do it,
    and when one of them fails those before it are undone. */
struct EntryExchange
{
    /** Sets errno on failure; nothing changed then. */
    static bool exchange (const juce::File& first, const juce::File& second, const RenameCalls& calls = {});
};
