#include "BankRowSwap.h"
#include "BankDump.h"
#include "CheckedDump.h"
#include <map>

std::function<bool (const juce::File&, const juce::MemoryBlock&)> BankRowSwap::writeStaged =
    [] (const juce::File& staged, const juce::MemoryBlock& content) { return staged.replaceWithData (content.getData(), content.getSize()); };

namespace
{
    bool isOneRun (const juce::Array<int>& slots)
    {
        for (int i = 1; i < slots.size(); ++i)
            if (slots[i] != slots[0] + i)
                return false;

        return ! slots.isEmpty();
    }

    bool overlaps (int first, int destination, int count)
    {
        return destination != first && destination < first + count && first < destination + count;
    }

    juce::File stagedFileFor (const juce::File& target)
    {
        return target.getSiblingFile ("." + target.getFileName() + ".swap");
    }
}

BankRowSwap::Result BankRowSwap::swap (const juce::File& bankFolder, const juce::Array<int>& sources, int destination,
                                       juce::Array<int>& swapped)
{
    swapped.clear();

    if (destination < 0 || ! isOneRun (sources) || sources[0] < 0 || overlaps (sources[0], destination, sources.size()))
        return Result::refused;

    // Everything is read before anything is written, so swapped slots exchange their former contents.
    std::map<int, juce::MemoryBlock> newContent;

    for (int i = 0; i < sources.size() && destination + i < BankDump::numSlots; ++i)
    {
        const int source = sources[i], target = destination + i;
        const auto sourceDump = CheckedDump::readPreset (bankFolder.getChildFile (BankDump::slotFileName (source)));
        const auto targetDump = CheckedDump::readPreset (bankFolder.getChildFile (BankDump::slotFileName (target)));

        if (sourceDump)  newContent[target] = *sourceDump;
        if (targetDump)  newContent[source] = *targetDump;
        swapped.addIfNotAlreadyThere (source);
        swapped.addIfNotAlreadyThere (target);
    }

    juce::Array<juce::File> staged;

    for (const auto& [slot, content] : newContent)
    {
        const auto file = stagedFileFor (bankFolder.getChildFile (BankDump::slotFileName (slot)));
        staged.add (file);

        if (! writeStaged (file, content) || file.getSize() != (juce::int64) content.getSize())
        {
            for (const auto& f : staged)
                f.deleteFile();

            swapped.clear();
            return Result::failed;
        }
    }

    bool allRenamed = true;

    for (const auto& [slot, content] : newContent)
    {
        const auto target = bankFolder.getChildFile (BankDump::slotFileName (slot));
        allRenamed = stagedFileFor (target).moveFileTo (target) && allRenamed;
    }

    swapped.sort();
    return allRenamed ? Result::swapped : Result::failed;
}
