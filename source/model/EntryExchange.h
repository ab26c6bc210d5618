#pragma once

#include <juce_core/juce_core.h>

/** Swaps what two names in one folder stand for, in one step where the kernel can, so that
    each name always holds one of the two entries and neither is ever lost. A name with nothing
    under it takes part too: the other entry moves to it. Doing it again undoes it. */
struct EntryExchange
{
    /** Sets errno on failure; nothing changed then. */
    static bool exchange (const juce::File& first, const juce::File& second);

    /** The way taken where the file system cannot exchange: three renames through a spare
        hidden name, each undone when a later one fails. exchange() uses it itself. */
    static bool exchangeWithoutKernelSupport (const juce::File& first, const juce::File& second);
};
