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
            // Without waiting for the disk after each file, as a bank of 256 must be written.
            for (int slot = 0; slot < BankDump::numSlots; ++slot)
            {
                SysexReader preset;
                preset.setPresetName (juce::String (slot));
                preset.fillMemoryFromPreset();
                slotFile (slot).replaceWithData (preset.sysexData.getData(), preset.sysexData.getSize());
            }
        }

        const juce::File& folder() const   { return temp.getFolder(); }

        juce::File slotFile (int slot) const   { return folder().getChildFile (BankDump::slotFileName (slot)); }

        /** The slot's preset name; "" for a slot without a preset. */
        juce::String nameIn (int slot) const   { return slotFile (slot).existsAsFile() ? PresetFiles::nameIn (slotFile (slot)) : juce::String(); }

        /** Every slot's preset, to see that none was lost: each name 0..255 still there once. */
        bool everyPresetStillThere() const
        {
            std::set<juce::String> names;

            for (int slot = 0; slot < BankDump::numSlots; ++slot)
                names.insert (nameIn (slot));

            return names.size() == (size_t) BankDump::numSlots;
        }

        /** Each slot holds the preset it held before the swap. */
        void expectUnchanged (int from, int to) const
        {
            for (int slot = from; slot <= to; ++slot)
                EXPECT_EQ (nameIn (slot), juce::String (slot)) << slot;
        }

        bool noStagedFileLeft() const   { return folder().findChildFiles (juce::File::findFiles, false, ".*").isEmpty(); }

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
        EXPECT_EQ (BankRowSwap().swap (bank.folder(), juce::Array<int> (c.sources.data(), (int) c.sources.size()), c.destination, swapped),
                   c.result);

        for (const auto& [slot, from] : c.slotNowHolds)
            EXPECT_EQ (bank.nameIn (slot), juce::String (from)) << slot;

        EXPECT_EQ (swapped, juce::Array<int> (c.flagged.data(), (int) c.flagged.size()));
        EXPECT_TRUE (bank.everyPresetStillThere());
        EXPECT_TRUE (bank.noStagedFileLeft());
    }
}

TEST (BankRowSwap, ASlotWithoutAPresetTakesACopyOfItsPartnersWhichKeepsItsOwn)
{
    NamedBank bank;
    bank.slotFile (6).deleteFile();
    bank.slotFile (7).replaceWithText ("damaged");

    juce::Array<int> swapped;
    EXPECT_EQ (BankRowSwap().swap (bank.folder(), { 5, 6, 7 }, 2, swapped), BankRowSwap::Result::swapped);

    const std::pair<int, const char*> slotNowHolds[] = { { 2, "5" }, { 5, "2" }, { 3, "3" }, { 6, "3" }, { 4, "4" }, { 7, "4" } };

    for (const auto& [slot, name] : slotNowHolds)
        EXPECT_EQ (bank.nameIn (slot), name) << slot;

    EXPECT_EQ (swapped, juce::Array<int> ({ 2, 3, 4, 5, 6, 7 }));
    EXPECT_TRUE (bank.noStagedFileLeft());
}

TEST (BankRowSwap, AFailedCopyBeforeTheExchangesChangesNothing)
{
    NamedBank bank;
    bank.slotFile (6).deleteFile();
    bank.slotFile (7).deleteFile();
    int copies = 0;
    BankRowSwap::Steps failingSecondCopy;
    failingSecondCopy.stage = [&] (const juce::File& slot, const juce::MemoryBlock& content)
    {
        return ++copies == 2 ? nullptr : BankRowSwap::stageBeside (slot, content);
    };

    juce::Array<int> swapped;
    EXPECT_EQ (BankRowSwap (failingSecondCopy).swap (bank.folder(), { 5, 6, 7 }, 2, swapped), BankRowSwap::Result::failed);

    bank.expectUnchanged (2, 5);
    EXPECT_FALSE (bank.slotFile (6).exists());
    EXPECT_FALSE (bank.slotFile (7).exists());
    EXPECT_TRUE (swapped.isEmpty());
    EXPECT_TRUE (bank.noStagedFileLeft());
}

// Each slot used to be put in place by a move that removed the target first: when the second
// failed, two slots held one preset and the other was left only in a hidden staged file, while
// the box said the bank was left as it was.
TEST (BankRowSwap, AFailedExchangeIsUndoneSoTheBankIsLeftAsItWas)
{
    for (const int failingExchange : { 1, 2, 3 })
    {
        SCOPED_TRACE (failingExchange);
        NamedBank bank;
        bank.slotFile (7).deleteFile();   // the last pair moves a copy in rather than trading files
        int exchanges = 0;
        BankRowSwap::Steps steps;
        steps.exchange = [&] (const juce::File& a, const juce::File& b) { return ++exchanges != failingExchange && EntryExchange::exchange (a, b); };

        juce::Array<int> swapped;
        EXPECT_EQ (BankRowSwap (steps).swap (bank.folder(), { 5, 6, 7 }, 2, swapped), BankRowSwap::Result::failed);

        bank.expectUnchanged (2, 6);
        EXPECT_FALSE (bank.slotFile (7).exists());
        EXPECT_TRUE (swapped.isEmpty());
        EXPECT_TRUE (bank.noStagedFileLeft());
    }
}

TEST (BankRowSwap, AnExchangeThatCannotBeUndoneIsToldAndLosesNoPreset)
{
    NamedBank bank;
    int exchanges = 0;
    BankRowSwap::Steps steps;
    // The second pair fails, and so does putting back the first.
    steps.exchange = [&] (const juce::File& a, const juce::File& b) { ++exchanges; return exchanges != 2 && exchanges != 3 && EntryExchange::exchange (a, b); };

    juce::Array<int> swapped;
    EXPECT_EQ (BankRowSwap (steps).swap (bank.folder(), { 5, 6, 7 }, 2, swapped), BankRowSwap::Result::partlySwapped);

    EXPECT_EQ (bank.nameIn (2), "5");
    EXPECT_EQ (bank.nameIn (5), "2");
    bank.expectUnchanged (3, 4);
    bank.expectUnchanged (6, 7);
    EXPECT_EQ (swapped, juce::Array<int> ({ 2, 5 })) << "the rows that changed, to be sent";
    EXPECT_TRUE (bank.everyPresetStillThere());
    EXPECT_TRUE (bank.noStagedFileLeft());
}
