/*
 * Copies presets into a folder one at a time, collecting the names of those that failed. Paths are
 * first turned into files, and bank slots into plain Slot records, so the copying itself needs no
 * bank. Each batch then goes through one loop that handles progress and cancellation, and one
 * helper that does the copy.
 */
#include "PresetCopies.h"
#include "CopyNaming.h"
#include "HardwareBank.h"
#include "PresetFileName.h"

namespace
{
    bool copied (const juce::File& source, const juce::File& folder, const juce::String& firstFileName)
    {
        // An empty File returned by the copy is what marks failure.
        return CopyNaming::copyInto (source, folder, firstFileName) != juce::File();
    }

    /** Calls `copyOne` for each item until the steps are cancelled, counting each. */
    template <typename Item, typename CopyOne>
    void forEachStep (const Item& items, FileJobSteps& steps, CopyOne&& copyOne)
    {
        steps.setTotal ((int) items.size());

        for (const auto& item : items)
        {
            // Checked only between items: cancelling during the second of three lets it finish and
            // leaves the third untouched, without listing it as not copied.
            if (steps.isCancelled())
                return;

            copyOne (item);
            steps.stepDone();
        }
    }
}

juce::Array<juce::File> PresetCopies::filesOfPaths (const juce::StringArray& paths)
{
    juce::Array<juce::File> files;

    for (const auto& path : paths)
        if (juce::File::isAbsolutePath (path))
            files.add (juce::File (path));

    return files;
}

juce::StringArray PresetCopies::paste (const juce::StringArray& paths, const juce::File& folder, FileJobSteps& steps)
{
    juce::StringArray notCopied;

    forEachStep (filesOfPaths (paths), steps, [&] (const juce::File& source)
    {
        // A vanished source is passed over without a report, yet still counts as a step.
        if (source.existsAsFile() && ! copied (source, folder, source.getFileName()))
            notCopied.add (source.getFileName());
    });

    return notCopied;
}

std::vector<PresetCopies::Slot> PresetCopies::slotsToStore (const HardwareBank& bank, const juce::Array<int>& slots)
{
    std::vector<Slot> toStore;

    for (const int slot : slots)
    {
        if (const auto* reader = bank.readerOfSlot (slot))
        {
            const auto name = PresetFileName::forCopy (reader->getPresetName());
            // The label keeps the slot and name together for a failure message, as the file name
            // alone would not tell the slot.
            toStore.push_back ({ bank.slotFile (slot), name + ".syx", HardwareBank::slotLabel (slot) + " " + name });
        }
    }

    return toStore;
}

juce::StringArray PresetCopies::storeSlots (const std::vector<Slot>& slots, const juce::File& folder, FileJobSteps& steps)
{
    juce::StringArray notCopied;

    forEachStep (slots, steps, [&] (const Slot& slot)
    {
        if (! copied (slot.file, folder, slot.firstFileName))
            notCopied.add (slot.label);
    });

    return notCopied;
}

juce::StringArray PresetCopies::storeDroppedFiles (const juce::StringArray& paths, const juce::File& folder, FileJobSteps& steps)
{
    juce::StringArray notCopied;

    // A name the framework took over unchecked is refused before it becomes a file.
    for (const auto& path : paths)
        if (! CopyNaming::isReadable (path))
            notCopied.add (CopyNaming::shownName (path));

    forEachStep (filesOfPaths (paths), steps, [&] (const juce::File& file)
    {
        // This return leaves only the current item, which still counts as a step. Unreadable paths
        // were already reported by the loop above, so they are not added twice.
        if (! CopyNaming::isReadable (file.getFullPathName()) || file.isAChildOf (folder))
            return;

        if (CopyNaming::isTooLargeToDrop (file))
            notCopied.add (CopyNaming::tooLargeToDrop (file));
        else if (! copied (file, folder, file.getFileName()))
            notCopied.add (file.getFileName());
    });

    return notCopied;
}
