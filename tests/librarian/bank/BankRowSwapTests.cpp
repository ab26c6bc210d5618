#include <gtest/gtest.h>
#include <set>
#include "BankDump.h"
#include "BankRowSwap.h"
#include "PresetFiles.h"
#include "TemporaryFolder.h"

namespace
{
    /** A bank folder whose slot files carry their own slot number as preset name. */
    struct NamedBank
    {
        NamedBank()
        {
            for (int slot = 0; slot < BankDump::numSlots; ++slot)
                PresetFiles::write (folder(), BankDump::slotFileName (slot), juce::String (slot));
        }

        const juce::File& folder() const   { return temp.getFolder(); }

        juce::String nameIn (int slot) const   { return PresetFiles::nameIn (folder().getChildFile (BankDump::slotFileName (slot))); }

        /** Every slot's preset, to see that none was lost: each name 0..255 still there once. */
        bool everyPresetStillThere() const
        {
            std::set<juce::String> names;

            for (int slot = 0; slot < BankDump::numSlots; ++slot)
                names.insert (nameIn (slot));

            return names.size() == (size_t) BankDump::numSlots;
        }

        TemporaryFolder temp { "qln52-bank-" };
    };
}

TEST (BankRowSwap, SwapsRunsAndRefusesWhatCouldLoseAPreset)
{
    struct Case
    {
        std::vector<int> sources;
        int destination;
        BankRowSwap::Result result;
        std::vector<std::pair<int, int>> slotNowHolds;   // slot, the slot whose preset it holds
        std::vector<int> flagged;
    };

    using R = BankRowSwap::Result;
    const Case cases[] = {
        { { 5, 6, 7 }, 2, R::swapped, { { 2, 5 }, { 3, 6 }, { 4, 7 }, { 5, 2 }, { 6, 3 }, { 7, 4 } }, { 2, 3, 4, 5, 6, 7 } },
        { { 5, 6, 7 }, 3, R::refused, { { 3, 3 }, { 5, 5 } }, {} },
        { { 5, 6, 7 }, 5, R::swapped, { { 5, 5 }, { 6, 6 }, { 7, 7 } }, { 5, 6, 7 } },
        { { 254, 255 }, 255, R::refused, { { 254, 254 }, { 255, 255 } }, {} },
        { { 0, 1 }, 255, R::swapped, { { 0, 255 }, { 255, 0 }, { 1, 1 } }, { 0, 255 } },
        { { 2, 9 }, 9, R::refused, { { 2, 2 }, { 9, 9 }, { 10, 10 } }, {} },
        { { 4 }, -1, R::refused, { { 4, 4 } }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.destination);
        NamedBank bank;
        juce::Array<int> swapped;
        EXPECT_EQ (BankRowSwap::swap (bank.folder(), juce::Array<int> (c.sources.data(), (int) c.sources.size()), c.destination, swapped),
                   c.result);

        for (const auto& [slot, from] : c.slotNowHolds)
            EXPECT_EQ (bank.nameIn (slot), juce::String (from)) << slot;

        EXPECT_EQ (swapped, juce::Array<int> (c.flagged.data(), (int) c.flagged.size()));
        EXPECT_TRUE (bank.everyPresetStillThere());
        EXPECT_TRUE (bank.folder().findChildFiles (juce::File::findFiles, false, ".*").isEmpty()) << "no staged file left";
    }
}

TEST (BankRowSwap, AFailedWriteBeforeTheRenamesChangesNothing)
{
    NamedBank bank;
    const auto original = BankRowSwap::writeStaged;
    int writes = 0;
    BankRowSwap::writeStaged = [&] (const juce::File& f, const juce::MemoryBlock& d) { return ++writes < 4 && original (f, d); };

    juce::Array<int> swapped;
    EXPECT_EQ (BankRowSwap::swap (bank.folder(), { 5, 6, 7 }, 2, swapped), BankRowSwap::Result::failed);
    BankRowSwap::writeStaged = original;

    for (int slot = 2; slot <= 7; ++slot)
        EXPECT_EQ (bank.nameIn (slot), juce::String (slot));

    EXPECT_TRUE (swapped.isEmpty());
    EXPECT_TRUE (bank.folder().findChildFiles (juce::File::findFiles, false, ".*").isEmpty());
}
