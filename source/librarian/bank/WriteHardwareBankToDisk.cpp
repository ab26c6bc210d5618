#include "WriteHardwareBankToDisk.h"
#include "AtomicFile.h"
#include "BankDump.h"
#include "CheckedListing.h"
#include "RawEntries.h"
#include "RealPath.h"
#include "Utf8Text.h"
#include <cerrno>
#include <unistd.h>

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

    /** A bank folder that is a link is written where it leads: the new mirror is made and
        swapped in beside the linked folder, so the link stays and leads to it. A write killed
        between its two renames leaves the link leading nowhere, and what it left lies beside
        the folder the link leads to. */
    juce::File folderWhereTheMirrorLies (const juce::File& bankFolder)
    {
        return bankFolder.isSymbolicLink() ? RealPath::ofWhereItLeads (bankFolder).value_or (bankFolder) : bankFolder;
    }

    /** The framework's own removal lists the folder through its iterator, which names that
        are not UTF-8 make write past its buffer. */
    bool removeTree (const juce::File& folder, const FolderCalls& calls)
    {
        return RawEntries::remove (bytesOf (folder), calls);
    }

    juce::String nameForMessage (const std::string& name)
    {
        if (! Utf8Text::isWellFormed (name.data(), name.size()))
            return "An entry whose name is not valid UTF-8 text";

        return "\"" + juce::String::fromUTF8 (name.data(), (int) name.size()) + "\"";
    }
}

WriteHardwareBankToDisk::WriteHardwareBankToDisk (const juce::File& folder, const juce::MemoryBlock& dump,
                                                  SlotWriter slotWriter, FolderCalls calls)
    : juce::Thread ("Writing to disk"), bankFolder (folder), mirrorFolder (folderWhereTheMirrorLies (folder)), bankDump (dump),
      writeSlotFile (std::move (slotWriter)), folderCalls (std::move (calls))
{
}

bool WriteHardwareBankToDisk::writeSlotFileToDisk (const juce::File& slotFile, const juce::MemoryBlock& dump)
{
    // The whole bank waits for the disk once, before the swap.
    return AtomicFile::write (slotFile, dump.getData(), dump.getSize(), AtomicFile::Sync::later);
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
    // A link to a folder that is not there (on a disk that is not mounted, say) is the user's
    // choice of place: a mirror made anywhere else would hide it, or replace the link.
    if (bankFolder.isSymbolicLink() && ! mirrorFolder.isDirectory())
    {
        failure = "The bank folder is a link to " + bankFolder.getNativeLinkedTarget()
                  + ", which is not there (on a disk that is not mounted?): make it reachable and GET again.";
        return Result::failed;
    }

    const auto fresh = freshFolderFor (mirrorFolder);

    if (! removeLeftover (fresh))
        return Result::failed;

    if (! fresh.createDirectory())
        return Result::failed;

    const auto dumps = BankDump::split (bankDump);

    for (int slot = 0; slot < BankDump::numSlots; ++slot)
    {
        if (threadShouldExit())
        {
            removeTree (fresh, folderCalls);
            return Result::cancelled;
        }

        const auto file = fresh.getChildFile (BankDump::slotFileName (slot));

        if (! writeSlotFile (file, dumps[(size_t) slot]))
        {
            removeTree (fresh, folderCalls);
            return Result::failed;
        }

        progress = (slot + 1) / (double) BankDump::numSlots;
    }

    if (threadShouldExit() || ! carryOverOtherFiles (fresh) || ! AtomicFile::syncFileSystemOf (fresh))
    {
        removeTree (fresh, folderCalls);
        return threadShouldExit() ? Result::cancelled : Result::failed;
    }

    return swapFolders (fresh) ? Result::written : Result::failed;
}

bool WriteHardwareBankToDisk::carryOverOtherFiles (const juce::File& fresh)
{
    if (! mirrorFolder.exists())
        return true;

    // The old mirror is removed after the swap, so whatever the user keeps here, hidden
    // entries and names that are not UTF-8 included, must be in the new one first.
    bool carried = true;
    const auto listed = CheckedListing::forEachRawName (bytesOf (mirrorFolder), [&] (const std::string& name)
    {
        carried = isSlotFileName (name) || RawEntries::copy (bytesOf (mirrorFolder) + "/" + name, bytesOf (fresh) + "/" + name, folderCalls);

        // Until the entry is moved, every GET stops here: the user must learn which it is.
        if (! carried)
            failure = nameForMessage (name) + " in the bank folder could not be carried over into the new copy "
                      "(it cannot be read, or holds paths too long): move it out of the bank folder and GET again.";

        return carried;
    }, folderCalls);

    if (! listed)
        failure = "The bank folder could not be read.";

    return listed && carried;
}

bool WriteHardwareBankToDisk::removeLeftover (const juce::File& folder)
{
    if (removeTree (folder, folderCalls))
        return true;

    failure = nameForMessage (folder.getFileName().toStdString()) + " beside the bank folder, left by an earlier write, "
              "could not be removed: remove it and GET again.";
    return false;
}

bool WriteHardwareBankToDisk::swapFolders (const juce::File& fresh)
{
    const auto old = oldFolderFor (mirrorFolder);

    if (! removeLeftover (old))
    {
        removeTree (fresh, folderCalls);
        return false;
    }

    if (mirrorFolder.exists() && ! mirrorFolder.moveFileTo (old))
    {
        removeTree (fresh, folderCalls);
        return false;
    }

    if (! fresh.moveFileTo (mirrorFolder))
    {
        old.moveFileTo (mirrorFolder);
        removeTree (fresh, folderCalls);
        return false;
    }

    removeTree (old, folderCalls);
    return true;
}

void WriteHardwareBankToDisk::tidyAfterCrash (const juce::File& bankFolderOrLink, const FolderCalls& calls)
{
    const auto bankFolder = folderWhereTheMirrorLies (bankFolderOrLink);
    removeTree (freshFolderFor (bankFolder), calls);
    const auto old = oldFolderFor (bankFolder);

    if (! old.isDirectory())
    {
        removeTree (old, calls);
        return;
    }

    // A crash between the two renames leaves no mirror, or only the empty folder a start
    // creates. The system removes a folder only when it is empty, so whether it was is told
    // without listing it: a folder that cannot be listed is never taken for an empty one.
    if (::rmdir (bytesOf (bankFolder).c_str()) == 0 || errno == ENOENT)
        old.moveFileTo (bankFolder);
    else if (errno == ENOTEMPTY || errno == EEXIST)
        removeTree (old, calls);
}
