#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include <memory>
#include <vector>
#include "EntryExchange.h"
#include "StagedFile.h"

/** Swaps a run of bank slots with the run a drop puts them on, range for range, in the
    bank folder's slot files. A drop that could lose a preset is refused whole: a selection
    that is not one contiguous run, a drop below the last row (no destination), and runs
    that overlap, where one slot would be both written and read. A swap is whole or nothing:
    two slot files trade places in one exchange, a slot that takes a copy of its partner gets
    it staged first and exchanged in, and when one step fails those before it are exchanged
    back, so every preset stays in the bank exactly once and no staged file is left. */
class BankRowSwap
{
public:
    enum class Result
    {
        swapped,
        refused,         // nothing was tried
        failed,          // nothing changed
        partlySwapped    // a step failed and not every step before it could be undone
    };

    /** The file steps a swap takes; a test replaces one to make it fail. */
    struct Steps
    {
        /** Stages a slot's new content beside the slot; it is removed when the result goes. */
        std::function<std::unique_ptr<StagedFile> (const juce::File& slot, const juce::MemoryBlock& content)> stage = stageBeside;

        /** Trades what two names hold; doing it again undoes it. */
        std::function<bool (const juce::File&, const juce::File&)> exchange
            = [] (const juce::File& first, const juce::File& second) { return EntryExchange::exchange (first, second); };
    };

    BankRowSwap();
    explicit BankRowSwap (Steps stepsToTake);

    /** `sources` are the dragged slots in ascending order, `destination` the slot under the
        drop (-1 for none). Pairs whose destination lies past the last slot are left out. A
        slot without a preset gives nothing to its partner, which keeps its own. `swapped`
        lists every slot of a swapped pair (for partlySwapped, of the pairs that stayed
        swapped; for failed and refused, none). */
    Result swap (const juce::File& bankFolder, const juce::Array<int>& sources, int destination, juce::Array<int>& swapped) const;

    static std::unique_ptr<StagedFile> stageBeside (const juce::File& slot, const juce::MemoryBlock& content);

private:
    struct Exchange;

    const Steps steps;

    /** Adds the step that swaps the two slots, staging a copy where one is needed; false when
        the copy could not be staged. */
    bool addStep (std::vector<Exchange>& plan, const juce::File& bankFolder, int source, int target) const;

    /** Takes the steps in order; when one fails, those before it are exchanged back, and the
        slots of any that stay done are listed in `swapped`. */
    Result carryOut (std::vector<Exchange>& plan, juce::Array<int>& swapped) const;

    /** Exchanges back what was done, last first; what could not be undone stays in `done`. */
    void undo (std::vector<Exchange>& done) const;
};
