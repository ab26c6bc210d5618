#include <gtest/gtest.h>
#include "EntryExchange.h"
#include "FailingRenameCalls.h"
#include "TemporaryFolder.h"

namespace
{
    struct Way
    {
        const char* name;
        RenameCalls calls;

        bool exchange (const juce::File& first, const juce::File& second) const   { return EntryExchange::exchange (first, second, calls); }
    };

    // The file system here can exchange in one step, so the way taken without it is reached
    // by calls that refuse the flags: both must leave each entry under exactly one name.
    const Way ways[] = {
        { "with the kernel's exchange", {} },
        { "without it", FailingRenameCalls::withoutFlags() },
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

// Without the kernel's exchange, the second slot goes to a spare name, the first takes the
// second's name and the spare the first's: a step that fails must leave each preset under
// its own name and nothing under the spare one, files and folders alike.
TEST (EntryExchange, WithoutKernelSupportAFailedStepPutsBothEntriesBack)
{
    struct Case { const char* step; int failingMove; };
    const Case cases[] = {
        { "the second to the spare name", 1 },
        { "the first to the second's name", 2 },
        { "the spare to the first's name", 3 },
    };

    for (const bool folders : { false, true })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (folders ? "folders, " : "files, ") + c.step);
            TemporaryFolder folder;
            const auto first = folder / "010.syx", second = folder / "020.syx";
            const auto contentOf = [folders] (const juce::File& entry)
            {
                return folders ? entry.getChildFile ("inside").loadFileAsString() : entry.loadFileAsString();
            };

            for (const auto& [entry, text] : { std::pair (first, "first"), std::pair (second, "second") })
            {
                ASSERT_TRUE (! folders || entry.createDirectory());
                ASSERT_TRUE ((folders ? entry.getChildFile ("inside") : entry).replaceWithText (text));
            }

            errno = 0;
            EXPECT_FALSE (EntryExchange::exchange (first, second, FailingRenameCalls::withoutFlagsFailingMove (c.failingMove)));
            EXPECT_EQ (errno, EIO) << "the failed step's own error";
            EXPECT_EQ (contentOf (first), "first");
            EXPECT_EQ (contentOf (second), "second");
            EXPECT_EQ (entriesIn (folder), 2) << "no spare entry is left";
        }
    }
}
