/*
 * Swaps runs of slot files in two stages, planning and then exchanging. swap() checks the drop,
 * and addStep() reads both slots of a pair and adds at most one Exchange, staging a copy if only
 * one side has a preset. carryOut() then makes the exchanges and calls undo() when one fails. A
 * failure while planning therefore leaves every slot unchanged.
 */
#include "BankRowSwap.h"
#include "BankDump.h"
#include "CheckedDump.h"

/** One step of a swap: the two names that trade entries, and the pair of slots it swaps. */
struct BankRowSwap::Exchange
{
    // For a staged copy, first is the staged file's name and second the receiving slot; otherwise
    // they are the source and target slot files.
    juce::File first, second;
    int source, target;
    std::unique_ptr<StagedFile> staged;   // the copy exchanged in, when only one side had a preset
};

namespace
{
    // Accepts 4, 5, 6 but not 4, 6 or 5, 4; an empty list is no run.
    bool isOneRun (const juce::Array<int>& slots)
    {
        for (int i = 1; i < slots.size(); ++i)
            if (slots[i] != slots[0] + i)
                return false;

        return ! slots.isEmpty();
    }

    // Three rows from 10 dropped on 12 overlap, since 12 < 13 and 10 < 15; dropped on 13 they do
    // not. A drop on the run itself passes, and addStep() then plans nothing.
    bool overlaps (int first, int destination, int count)
    {
        return destination != first && destination < first + count && first < destination + count;
    }
}

BankRowSwap::BankRowSwap() : BankRowSwap (Steps {}) {}

BankRowSwap::BankRowSwap (Steps stepsToTake) : steps (std::move (stepsToTake)) {}

std::unique_ptr<StagedFile> BankRowSwap::stageBeside (const juce::File& slot, const juce::MemoryBlock& content)
{
    return std::make_unique<StagedFile> (slot, content.getData(), content.getSize(), std::nullopt, StagedFile::Sync::now);
}

BankRowSwap::Result BankRowSwap::swap (const juce::File& bankFolder, const juce::Array<int>& sources, int destination,
                                       juce::Array<int>& swapped) const
{
    swapped.clear();

    // isOneRun() has to come before sources[0] is read, as it turns away an empty list.
    if (destination < 0 || ! isOneRun (sources) || sources[0] < 0 || overlaps (sources[0], destination, sources.size()))
        return Result::refused;

    // Every file is read, and every copy staged, before any slot changes.
    std::vector<Exchange> plan;
    juce::Array<int> flagged;

    // Slots 10, 11 and 12 dropped on 254 give the pairs 10-254 and 11-255; slot 12 stays out.
    for (int i = 0; i < sources.size() && destination + i < BankDump::numSlots; ++i)
    {
        // Noted for each pair, even one that needs no step, but handed out only when every step
        // succeeds.
        flagged.addIfNotAlreadyThere (sources[i]);
        flagged.addIfNotAlreadyThere (destination + i);

        if (! addStep (plan, bankFolder, sources[i], destination + i))
            return Result::failed;
    }

    const auto result = carryOut (plan, swapped);

    if (result == Result::swapped)
        swapped = flagged;

    swapped.sort();
    return result;
}

bool BankRowSwap::addStep (std::vector<Exchange>& plan, const juce::File& bankFolder, int source, int target) const
{
    // A slot swapped with itself keeps what it has.
    if (source == target)
        return true;

    const auto sourceFile = bankFolder.getChildFile (BankDump::slotFileName (source));
    const auto targetFile = bankFolder.getChildFile (BankDump::slotFileName (target));
    const auto sourceDump = CheckedDump::readPreset (sourceFile);
    const auto targetDump = CheckedDump::readPreset (targetFile);

    if (sourceDump && targetDump)
        plan.push_back ({ sourceFile, targetFile, source, target, nullptr });

    // Equal here means that both had a preset and the step is planned, or that neither had and
    // there is nothing to trade.
    if (sourceDump.has_value() == targetDump.has_value())
        return true;

    // The side without a preset takes a copy of its partner's, which keeps its own.
    const auto& receiver = sourceDump ? targetFile : sourceFile;
    auto staged = steps.stage (receiver, sourceDump ? *sourceDump : *targetDump);

    if (staged == nullptr || ! staged->isWhole())
        return false;

    // The name is taken before the move empties `staged`. The step must own the staged file, which
    // is removed once its owner goes.
    const auto stagedName = staged->getFile();
    plan.push_back ({ stagedName, receiver, source, target, std::move (staged) });
    return true;
}

BankRowSwap::Result BankRowSwap::carryOut (std::vector<Exchange>& plan, juce::Array<int>& swapped) const
{
    std::vector<Exchange> done;

    for (auto& step : plan)
    {
        if (! steps.exchange (step.first, step.second))
        {
            undo (done);

            // undo() has cut `done` down to the steps it could not reverse, so only their slots
            // are reported.
            for (const auto& kept : done)
                swapped.addArray ({ kept.source, kept.target });

            return done.empty() ? Result::failed : Result::partlySwapped;
        }

        // Keeps the staged file alive, because undo() needs its name to exchange the old entry
        // back.
        done.push_back (std::move (step));
    }

    return Result::swapped;
}

void BankRowSwap::undo (std::vector<Exchange>& done) const
{
    std::vector<Exchange> stillDone;

    // One failed reversal does not stop the others; that step is kept and the loop goes on.
    for (auto step = done.rbegin(); step != done.rend(); ++step)
        if (! steps.exchange (step->first, step->second))
            stillDone.push_back (std::move (*step));

    done = std::move (stillDone);
}
