#pragma once

#include <juce_core/juce_core.h>
#include "BankListing.h"
#include "FolderCalls.h"
#include <atomic>
#include <functional>

/** Writes a received bank into the bank folder as its 256 slot files, on a thread of its own
    so the message thread stays free. The old mirror is never touched until the new one is
    complete: the slot files go into a fresh hidden folder beside it, each written whole (the
    atomic writer tells when it is not) and all on the disk before the swap, the files of the old folder that are not slot files are carried over, and
    only then the two folders change places by renames before the old one is deleted. A
    failure or a cancel before the renames leaves the old mirror exactly as it was. A bank folder
    that is a link stays one: the folder it leads to is the one renewed, and a link that leads
    to no folder is told and left as it is. */
class WriteHardwareBankToDisk : public juce::Thread
{
public:
    enum class Result { running, written, failed, cancelled };

    /** How one slot file is written. */
    using SlotWriter = std::function<bool (const juce::File& slotFile, const juce::MemoryBlock& dump)>;
    static bool writeSlotFileToDisk (const juce::File& slotFile, const juce::MemoryBlock& dump);

    /** Tests give a slot writer that fails or waits, and folder calls that fail. */
    WriteHardwareBankToDisk (const juce::File& bankFolder, const juce::MemoryBlock& bankDump,
                             SlotWriter writeSlotFile = writeSlotFileToDisk,
                             FolderCalls folderCalls = {});
    ~WriteHardwareBankToDisk() override;

    void run() override;

    Result getResult() const noexcept    { return result.load(); }
    /** 0 to 1: the share of slot files written. */
    double getProgress() const noexcept  { return progress.load(); }
    /** Once the bank is written and the thread has ended: the new mirror, read on this
        thread so the message thread does not have to. */
    BankListing takeListing()            { return std::move (listing); }
    /** Once a write has failed: what stopped it, in words for the user, or empty. */
    juce::String getFailure() const      { return failure; }

    /** Removes what a write interrupted by a crash left beside the bank folder, and puts the
        old mirror back when the crash came between the two renames; for a bank folder that is a
        link, beside the folder it leads to. A folder that cannot be listed is left as it is. */
    static void tidyAfterCrash (const juce::File& bankFolder, const FolderCalls& calls = {});

    /** Runs on the writing thread once the new mirror is in place, for what should reach the
        disk with it without making the message thread wait for the disk. */
    std::function<void()> afterWriting;

private:
    Result writeAll();
    bool carryOverOtherFiles (const juce::File& fresh);
    bool swapFolders (const juce::File& fresh);
    bool removeLeftover (const juce::File& folder);

    const juce::File bankFolder;
    const juce::File mirrorFolder;   // the bank folder, or the folder it links to
    const juce::MemoryBlock bankDump;
    const SlotWriter writeSlotFile;
    const FolderCalls folderCalls;
    juce::String failure;
    std::atomic<Result> result { Result::running };
    std::atomic<double> progress { 0.0 };
    BankListing listing;
};
