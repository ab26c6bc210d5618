#include <gtest/gtest.h>
#include "EntryExchange.h"
#include "TemporaryFolder.h"

namespace
{
    using Exchange = bool (*) (const juce::File&, const juce::File&);

    struct Way
    {
        const char* name;
        Exchange exchange;
    };

    // The file system here can exchange in one step, so the way taken without it is driven
    // directly: both must leave each entry under exactly one name.
    const Way ways[] = {
        { "with the kernel's exchange", EntryExchange::exchange },
        { "without it", EntryExchange::exchangeWithoutKernelSupport },
    };

    int entriesIn (const TemporaryFolder& folder)
    {
        return folder.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories);
    }
}

TEST (EntryExchange, TradesTwoEntriesOrMovesTheOnlyOneAndUndoesItselfWhenDoneAgain)
{
    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.name);
        TemporaryFolder folder;
        const auto lead = folder / "Lead.syx", pad = folder / "Pad.syx", free = folder / "Free.syx";
        lead.replaceWithText ("lead");
        pad.replaceWithText ("pad");

        EXPECT_TRUE (way.exchange (lead, pad));
        EXPECT_EQ (lead.loadFileAsString(), "pad");
        EXPECT_EQ (pad.loadFileAsString(), "lead");
        EXPECT_TRUE (way.exchange (lead, pad));
        EXPECT_EQ (lead.loadFileAsString(), "lead");

        EXPECT_TRUE (way.exchange (lead, free));
        EXPECT_FALSE (lead.exists());
        EXPECT_EQ (free.loadFileAsString(), "lead");
        EXPECT_TRUE (way.exchange (lead, free));
        EXPECT_EQ (lead.loadFileAsString(), "lead");
        EXPECT_FALSE (free.exists());

        EXPECT_TRUE (way.exchange (folder / "none.syx", folder / "neither.syx"));
        EXPECT_EQ (entriesIn (folder), 2) << "no spare entry is left";
    }
}

TEST (EntryExchange, AFailedExchangeChangesNothing)
{
    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.name);
        TemporaryFolder folder;
        const auto lead = folder / "Lead.syx";
        lead.replaceWithText ("lead");

        EXPECT_FALSE (way.exchange (lead, folder / "missing/Pad.syx"));
        EXPECT_EQ (lead.loadFileAsString(), "lead");
        EXPECT_EQ (entriesIn (folder), 1);
    }
}
