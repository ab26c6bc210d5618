#include "BankPresetDrop.h"
#include "AtomicFile.h"
#include "BankDump.h"
#include "CheckedDump.h"
#include "DragDescription.h"
#include "SharedSlotMarks.h"

BankPresetDrop::BankPresetDrop (const juce::String& descriptionToRead, const juce::File& libraryFolder,
                                const juce::File& folder, int slot)
    : description (descriptionToRead), library (libraryFolder), bankFolder (folder), firstSlot (slot)
{
}

juce::StringArray BankPresetDrop::run (FileJobSteps& steps)
{
    const auto tokens = DragDescription::tokens (description);
    const int count = juce::jmin (tokens.size(), BankDump::numSlots - firstSlot);
    steps.setTotal (count);

    for (int i = 0; i < count && ! steps.isCancelled(); ++i)
    {
        if (copy (tokens[i], firstSlot + i))
            copied.add (firstSlot + i);
        else
            ++failed;

        steps.stepDone();
    }

    // The whole drop waits for the disk once, before its marks say the slots changed.
    if (! copied.isEmpty())
        AtomicFile::syncFileSystemOf (bankFolder);

    storeMarks();
    listing = BankListing::of (bankFolder);
    return {};
}

bool BankPresetDrop::copy (const juce::String& token, int slot) const
{
    const auto preset = DragDescription::presetFiles (token, library);
    const auto dump = preset.isEmpty() ? std::optional<juce::MemoryBlock>() : CheckedDump::readPreset (preset.getFirst());
    const auto target = bankFolder.getChildFile (BankDump::slotFileName (slot));

    return dump && target.existsAsFile() && AtomicFile::write (target, dump->getData(), dump->getSize(), AtomicFile::Sync::later);
}

void BankPresetDrop::storeMarks() const
{
    // A copy of the marks of its own, which knows nothing marked but these slots: it owes
    // exactly their marks, whatever the table shows.
    SharedSlotMarks marks (bankFolder);
    SharedSlotMarks::Flags flags {};

    for (const int slot : copied)
        flags[(size_t) slot] = true;

    marks.store (flags, copied);
}
