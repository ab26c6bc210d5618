#pragma once

#include "MessagePump.h"
#include "PresetsDisplay.h"

/** Runs the message loop until the preset table's newest listing has landed, as the product
    does: the table lists its folders on a thread of its own. False when it has not landed by
    the deadline. Every test that reads the table's rows after changing them waits here. */
[[nodiscard]] inline bool listingLanded (const PresetsDisplay& table, int deadlineMilliseconds = 20000)
{
    return pumpMessagesUntil ([&table] { return ! table.isListing(); }, deadlineMilliseconds) >= 0;
}
