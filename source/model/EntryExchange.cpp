/*
 * Swaps two directory entries: a missing name is dealt with first, then the kernel is asked for a
 * single exchange, and renames through a spare name follow only when errno says that call is
 * unsupported. The fallback moves everything with no-replace renames, so a name taken meanwhile
 * fails a step instead of losing an entry.
 */
#include "EntryExchange.h"
#include "NoReplaceRename.h"
#include <cerrno>
#include <cstdio>

#ifndef RENAME_EXCHANGE
 #define RENAME_EXCHANGE (1 << 1)
#endif

namespace
{
    /** With at most one entry there is nothing to exchange: it moves to the other name. */
    bool moveTheOnlyEntry (const juce::File& first, const juce::File& second, const RenameCalls& calls)
    {
        if (RenameCalls::entryExists (first))
            return NoReplaceRename::rename (first, second, calls);

        // With neither name taken, the exchange counts as done without a rename.
        return ! RenameCalls::entryExists (second) || NoReplaceRename::rename (second, first, calls);
    }

    /** Puts an entry back after a later step failed, keeping that step's errno. */
    void undo (const juce::File& from, const juce::File& to, const RenameCalls& calls)
    {
        const int error = errno;
        NoReplaceRename::rename (from, to, calls);
        errno = error;
    }

    bool exchangeThroughASpareName (const juce::File& first, const juce::File& second, const RenameCalls& calls)
    {
        const auto spare = first.getSiblingFile ("." + first.getFileName() + ".exchange");

        if (! NoReplaceRename::rename (second, spare, calls))
            return false;

        if (! NoReplaceRename::rename (first, second, calls))
        {
            undo (spare, second, calls);
            return false;
        }

        if (! NoReplaceRename::rename (spare, first, calls))
        {
            // The second name holds the first entry by now, so it must be vacated before the spare
            // entry can return there.
            undo (second, first, calls);
            undo (spare, second, calls);
            return false;
        }

        return true;
    }
}

bool EntryExchange::exchange (const juce::File& first, const juce::File& second, const RenameCalls& calls)
{
    if (! RenameCalls::entryExists (first) || ! RenameCalls::entryExists (second))
        return moveTheOnlyEntry (first, second, calls);

    if (calls.renameWithFlags (first, second, RENAME_EXCHANGE))
        return true;

    // errno still belongs to the failed exchange here; an error of another kind ends the attempt
    // with nothing moved.
    return RenameCalls::unsupportedBy (errno) && exchangeThroughASpareName (first, second, calls);
}
