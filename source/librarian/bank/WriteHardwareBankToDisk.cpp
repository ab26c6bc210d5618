#include "WriteHardwareBankToDisk.h"
#include "BankDump.h"
#include "CheckedListing.h"
#include "RawEntries.h"

std::function<bool (const juce::File&, const juce::MemoryBlock&)> WriteHardwareBankToDisk::writeSlotFile =
    [] (const juce::File& file, const juce::MemoryBlock& dump) { return file.replaceWithData (dump.getData(), dump.getSize()); };

namespace
{
    juce::File freshFolderFor (const juce::File& bankFolder)   { return bankFolder.getSiblingFile ("." + bankFolder.getFileName() + ".writing"); }
    juce::File oldFolderFor (const juce::File& bankFolder)     { return bankFolder.getSiblingFile ("." + bankFolder.getFileName() + ".old"); }

    bool isSlotFileName (const std::string& name)
    {
        for (int slot = 0; slot < BankDump::numSlots; ++slot)
            if (name == BankDump::slotFileName (slot).toStdString())
                return true;

        return false;
    }

    std::string bytesOf (const juce::File& file)   { return file.getFullPathName().toStdString(); }

    /** The framework's own removal lists the folder through its iterator, which names that
        are not UTF-8 make write past its buffer. */
    bool removeTree (const juce::File& folder)      { return RawEntries::remove (bytesOf (folder)); }
}

WriteHardwareBankToDisk::WriteHardwareBankToDisk (const juce::File& folder, const juce::MemoryBlock& dump)
    : juce::Thread ("Writing to disk"), bankFolder (folder), bankDump (dump)
{
}

WriteHardwareBankToDisk::~WriteHardwareBankToDisk()
{
    stopThread (10000);
}

void WriteHardwareBankToDisk::run()
{
    const auto outcome = writeAll();

    if (outcome == Result::written)
    {
        listing = BankListing::of (bankFolder);

        if (afterWriting != nullptr)
            afterWriting();
    }

    result = outcome;
}

WriteHardwareBankToDisk::Result WriteHardwareBankToDisk::writeAll()
{
    const auto fresh = freshFolderFor (bankFolder);

    if (! removeTree (fresh))
        return Result::failed;

    if (! fresh.createDirectory())
        return Result::failed;

    const auto dumps = BankDump::split (bankDump);

    for (int slot = 0; slot < BankDump::numSlots; ++slot)
    {
        if (threadShouldExit())
        {
            removeTree (fresh);
            return Result::cancelled;
        }

        const auto file = fresh.getChildFile (BankDump::slotFileName (slot));

        if (! writeSlotFile (file, dumps[(size_t) slot]) || file.getSize() != (juce::int64) BankDump::slotDumpSize)
        {
            removeTree (fresh);
            return Result::failed;
        }

        progress = (slot + 1) / (double) BankDump::numSlots;
    }

    if (threadShouldExit() || ! carryOverOtherFiles (fresh))
    {
        removeTree (fresh);
        return threadShouldExit() ? Result::cancelled : Result::failed;
    }

    return swapFolders (fresh) ? Result::written : Result::failed;
}

bool WriteHardwareBankToDisk::carryOverOtherFiles (const juce::File& fresh) const
{
    // The old mirror is removed after the swap, so whatever the user keeps here, hidden
    // entries and names that are not UTF-8 included, must be in the new one first.
    for (const auto& name : CheckedListing::rawNamesOf (bankFolder))
        if (! isSlotFileName (name) && ! RawEntries::copy (bytesOf (bankFolder) + "/" + name, bytesOf (fresh) + "/" + name))
            return false;

    return true;
}

bool WriteHardwareBankToDisk::swapFolders (const juce::File& fresh) const
{
    const auto old = oldFolderFor (bankFolder);

    if (! removeTree (old))
    {
        removeTree (fresh);
        return false;
    }

    if (bankFolder.exists() && ! bankFolder.moveFileTo (old))
    {
        removeTree (fresh);
        return false;
    }

    if (! fresh.moveFileTo (bankFolder))
    {
        old.moveFileTo (bankFolder);
        removeTree (fresh);
        return false;
    }

    removeTree (old);
    return true;
}

void WriteHardwareBankToDisk::tidyAfterCrash (const juce::File& bankFolder)
{
    removeTree (freshFolderFor (bankFolder));
    const auto old = oldFolderFor (bankFolder);

    // A crash between the two renames leaves no mirror (or only the empty folder a start creates).
    const bool mirrorGone = ! bankFolder.exists()
                         || (bankFolder.isDirectory() && CheckedListing::rawNamesOf (bankFolder).empty());

    if (old.isDirectory() && mirrorGone)
    {
        bankFolder.deleteFile();
        old.moveFileTo (bankFolder);
    }
    else
        removeTree (old);
}
