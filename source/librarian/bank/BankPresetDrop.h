#pragma once

#include <juce_core/juce_core.h>
#include "BankListing.h"
#include "FileJobSteps.h"

/** Presets dropped from the preset table onto the bank: token i of the drag is copied over
    the slot file of slot `firstSlot + i`, whether or not an earlier token could be copied, and
    only where the slot's file is there already. It is file work for the librarian's job runner,
    so it touches no component: afterwards it holds what the bank's table takes in on the
    message thread. */
class BankPresetDrop
{
public:
    BankPresetDrop (const juce::String& description, const juce::File& library, const juce::File& bankFolder, int firstSlot);

    /** Copies one preset at a time, stopping between two when the job is cancelled; the marks
        of the slots copied onto are owed to the shared marks in one store, so they are never
        lost with the table. Gives no names: each preset not copied is only counted. */
    juce::StringArray run (FileJobSteps& steps);

    /** The slots a preset was copied onto, in ascending order. */
    const juce::Array<int>& copiedOnto() const noexcept   { return copied; }
    /** The tokens that named no preset or met no slot file, or whose copy failed. */
    int notCopied() const noexcept                        { return failed; }
    /** The bank folder as it is after the copies. */
    BankListing takeListing()                             { return std::move (listing); }

private:
    bool copy (const juce::String& token, int slot) const;
    void storeMarks() const;

    const juce::String description;
    const juce::File library, bankFolder;
    const int firstSlot;
    juce::Array<int> copied;
    int failed = 0;
    BankListing listing;
};
