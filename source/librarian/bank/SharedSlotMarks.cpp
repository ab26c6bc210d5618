#include "SharedSlotMarks.h"
#include "AtomicFile.h"
#include "RegularFileReader.h"

namespace
{
    /** Far more than the 256 marks take (about 2.5 KiB). */
    constexpr size_t mostMarksFileSize = 64 * 1024;
}

SharedSlotMarks::SharedSlotMarks (const juce::File& bankFolder)
    : file (bankFolder.getSiblingFile (fileName))
{
}

std::mutex& SharedSlotMarks::fileLock()
{
    static std::mutex lock;
    return lock;
}

SharedSlotMarks::Flags SharedSlotMarks::read() const
{
    const auto bytes = RegularFileReader::read (file, mostMarksFileSize);
    return bytes ? ModifiedRows::fromText (bytes->toString()) : Flags {};
}

bool SharedSlotMarks::write (const Flags& marks) const
{
    return AtomicFile::write (file, ModifiedRows::toText (marks));
}

void SharedSlotMarks::refresh (Flags& local)
{
    const std::scoped_lock guard (fileLock(), sharedLock);
    const auto stored = read();

    for (size_t slot = 0; slot < local.size(); ++slot)
        if (local[slot] == lastShared[slot])
            local[slot] = stored[slot];

    lastShared = stored;
}

bool SharedSlotMarks::store (Flags& local)
{
    const std::scoped_lock guard (fileLock(), sharedLock);
    const auto stored = read();
    auto merged = stored;

    for (size_t slot = 0; slot < local.size(); ++slot)
        if (local[slot] != lastShared[slot])
            merged[slot] = local[slot];

    const bool written = merged == stored || write (merged);
    lastShared = written ? merged : stored;
    local = merged;
    return written;
}

bool SharedSlotMarks::clear (const juce::Array<int>& slots)
{
    const std::scoped_lock guard (fileLock(), sharedLock);
    auto marks = read();

    for (const int slot : slots)
        if (juce::isPositiveAndBelow (slot, ModifiedRows::numSlots))
            marks[(size_t) slot] = false;

    if (! write (marks))
        return false;

    // Only these slots: another program's marks of other slots are taken in at the next refresh.
    for (const int slot : slots)
        if (juce::isPositiveAndBelow (slot, ModifiedRows::numSlots))
            lastShared[(size_t) slot] = false;

    return true;
}

bool SharedSlotMarks::add (const Flags& marks)
{
    const std::scoped_lock guard (fileLock(), sharedLock);
    const auto stored = read();
    auto merged = stored;

    for (size_t slot = 0; slot < merged.size(); ++slot)
        merged[slot] = merged[slot] || marks[slot];

    return merged == stored || write (merged);
}
