/*
 * Writes a bank dump to disk on its own thread by filling a new folder beside the bank folder and
 * then renaming it into place. run() calls writeAll(), which writes the slot files and copies the
 * other entries; swapFolders() then makes the two renames. The bank folder is untouched until that
 * swap, so a cancel or a failed write leaves it as it was. tidyAfterCrash() derives the same two
 * folder names and deletes the unfinished one, so it must not run during a write.
 */
#include "WriteHardwareBankToDisk.h"
#include "BankDump.h"

std::function<bool (const juce::File&, const juce::MemoryBlock&)> WriteHardwareBankToDisk::writeSlotFile =
    [] (const juce::File& file, const juce::MemoryBlock& dump) { return file.replaceWithData (dump.getData(), dump.getSize()); };

namespace
{
    // Both names are siblings of the bank folder, so the swap only renames within one parent: Bank
    // gets .Bank.writing and .Bank.old.
    juce::File freshFolderFor (const juce::File& bankFolder)   { return bankFolder.getSiblingFile ("." + bankFolder.getFileName() + ".writing"); }
    juce::File oldFolderFor (const juce::File& bankFolder)     { return bankFolder.getSiblingFile ("." + bankFolder.getFileName() + ".old"); }

    // Only exact slot names count: 005.syx is one, while 256.syx is not and is carried over.
    bool isSlotFileName (const juce::String& name)
    {
        for (int slot = 0; slot < BankDump::numSlots; ++slot)
            if (name == BankDump::slotFileName (slot))
                return true;

        return false;
    }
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
        // Read after the swap, when the bank folder holds the new files, and still on this thread.
        listing = BankListing::of (bankFolder);

        if (afterWriting != nullptr)
            afterWriting();
    }

    // Set last, so the listing is filled and afterWriting has returned by the time the result
    // changes.
    result = outcome;
}

WriteHardwareBankToDisk::Result WriteHardwareBankToDisk::writeAll()
{
    const auto fresh = freshFolderFor (bankFolder);

    if (fresh.exists() && ! fresh.deleteRecursively())
        return Result::failed;

    if (! fresh.createDirectory())
        return Result::failed;

    const auto dumps = BankDump::split (bankDump);

    for (int slot = 0; slot < BankDump::numSlots; ++slot)
    {
        if (threadShouldExit())
        {
            fresh.deleteRecursively();
            return Result::cancelled;
        }

        const auto file = fresh.getChildFile (BankDump::slotFileName (slot));

        // The size on disk is checked too, so a short file fails the whole write.
        if (! writeSlotFile (file, dumps[(size_t) slot]) || file.getSize() != (juce::int64) BankDump::slotDumpSize)
        {
            fresh.deleteRecursively();
            return Result::failed;
        }

        progress = (slot + 1) / (double) BankDump::numSlots;
    }

    if (threadShouldExit() || ! carryOverOtherFiles (fresh))
    {
        fresh.deleteRecursively();
        return threadShouldExit() ? Result::cancelled : Result::failed;
    }

    return swapFolders (fresh) ? Result::written : Result::failed;
}

bool WriteHardwareBankToDisk::carryOverOtherFiles (const juce::File& fresh) const
{
    for (const auto& entry : juce::RangedDirectoryIterator (bankFolder, false, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
    {
        const auto& item = entry.getFile();

        // Copying an old slot file would overwrite the one just written.
        if (isSlotFileName (item.getFileName()))
            continue;

        const auto copy = fresh.getChildFile (item.getFileName());

        if (! (item.isDirectory() ? item.copyDirectoryTo (copy) : item.copyFileTo (copy)))
            return false;
    }

    return true;
}

bool WriteHardwareBankToDisk::swapFolders (const juce::File& fresh) const
{
    const auto old = oldFolderFor (bankFolder);

    if (old.exists() && ! old.deleteRecursively())
    {
        fresh.deleteRecursively();
        return false;
    }

    // A bank folder that does not exist yet needs no first rename.
    if (bankFolder.exists() && ! bankFolder.moveFileTo (old))
    {
        fresh.deleteRecursively();
        return false;
    }

    if (! fresh.moveFileTo (bankFolder))
    {
        // The bank folder's name is free at this point, so the old folder can be renamed back to
        // it.
        old.moveFileTo (bankFolder);
        fresh.deleteRecursively();
        return false;
    }

    // The swap is already complete, so a failure here does not count; the next swap or
    // tidyAfterCrash() removes what is left.
    old.deleteRecursively();
    return true;
}

void WriteHardwareBankToDisk::tidyAfterCrash (const juce::File& bankFolder)
{
    freshFolderFor (bankFolder).deleteRecursively();
    const auto old = oldFolderFor (bankFolder);

    // A crash between the two renames leaves no mirror (or only the empty folder a start creates).
    const bool mirrorGone = ! bankFolder.exists()
                         || (bankFolder.isDirectory() && bankFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0);

    if (old.isDirectory() && mirrorGone)
    {
        // The empty folder has to go first so that the old mirror can take its name back.
        bankFolder.deleteFile();
        old.moveFileTo (bankFolder);
    }
    else
        old.deleteRecursively();
}
