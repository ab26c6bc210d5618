#pragma once

#include "MessagePump.h"
#include "PanelLibrarian.h"
#include "PresetsDisplay.h"

/** Runs the message loop until the preset table's newest listing has landed, as the product
    does: the table lists its folders on a thread of its own, after the page's file jobs (copies,
    drops, deletes), which end by listing again. False when it has not landed by the deadline.
    Every test that reads the table's rows after changing them waits here. */
[[nodiscard]] inline bool listingLanded (const PresetsDisplay& table, int deadlineMilliseconds = 20000)
{
    return pumpMessagesUntil ([&table]
    {
        return ! table.isListing() && (table.librarian == nullptr || ! table.librarian->fileJobs.isBusy());
    }, deadlineMilliseconds) >= 0;
}
