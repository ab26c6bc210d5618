#pragma once

#include <juce_core/juce_core.h>
#include "BankListing.h"
#include <atomic>
#include <functional>

/** Writes a received bank into the bank folder as its 256 slot files, on a thread of its own
    so the message thread stays free. The old mirror is never touched until the new one is
    complete: the slot files go into a fresh hidden folder beside it, each is checked to hold
    its 756 bytes, the files of the old folder that are not slot files are carried over, and
    only then the two folders change places by renames before the old one is deleted. A
    failure or a cancel before the renames leaves the old mirror exactly as it was. */
class WriteHardwareBankToDisk : public juce::Thread
{
public:
    enum class Result { running, written, failed, cancelled };

    WriteHardwareBankToDisk (const juce::File& bankFolder, const juce::MemoryBlock& bankDump);
    ~WriteHardwareBankToDisk() override;

    void run() override;

    Result getResult() const noexcept    { return result.load(); }
    /** 0 to 1: the share of slot files written. */
    double getProgress() const noexcept  { return progress.load(); }
    /** Once the bank is written and the thread has ended: the new mirror, read on this
        thread so the message thread does not have to. */
    BankListing takeListing()            { return std::move (listing); }

    /** Removes what a write interrupted by a crash left beside the bank folder, and puts the
        old mirror back when the crash came between the two renames. */
    static void tidyAfterCrash (const juce::File& bankFolder);

    /** Runs on the writing thread once the new mirror is in place, for what should reach the
        disk with it without making the message thread wait for the disk. */
    std::function<void()> afterWriting;

    /** How one slot file is written; tests replace it to make a write fail or wait. */
    static std::function<bool (const juce::File& slotFile, const juce::MemoryBlock& dump)> writeSlotFile;

private:
    Result writeAll();
    bool carryOverOtherFiles (const juce::File& fresh) const;
    bool swapFolders (const juce::File& fresh) const;

    const juce::File bankFolder;
    const juce::MemoryBlock bankDump;
    std::atomic<Result> result { Result::running };
    std::atomic<double> progress { 0.0 };
    BankListing listing;
};
