#pragma once

#include <juce_core/juce_core.h>
#include <functional>

/** Swaps a run of bank slots with the run a drop puts them on, range for range, in the
    bank folder's slot files. A drop that could lose a preset is refused whole: a selection
    that is not one contiguous run, a drop below the last row (no destination), and runs
    that overlap, where one slot would be both written and read. Every new content is first
    staged in a hidden file beside its target, and only when all are staged are they renamed
    into place, so a failure before the renames leaves the bank as it was. */
struct BankRowSwap
{
    enum class Result { swapped, refused, failed };

    /** `sources` are the dragged slots in ascending order, `destination` the slot under the
        drop (-1 for none). Pairs whose destination lies past the last slot are left out. A
        slot without a file gives nothing to its partner, which keeps its own. `swapped`
        lists every slot of a swapped pair. */
    static Result swap (const juce::File& bankFolder, const juce::Array<int>& sources, int destination,
                        juce::Array<int>& swapped);

    /** How a staged file is written; tests replace it to make a write fail. */
    static std::function<bool (const juce::File& staged, const juce::MemoryBlock& content)> writeStaged;
};
