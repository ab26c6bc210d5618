#pragma once

#include <juce_core/juce_core.h>
#include <mutex>
#include "ModifiedRows.h"

/** The marks of the bank's modified slots (what SEND sends), kept in one file beside the bank
    mirror, "modifiedRows.xml", because every program that shares the mirror (the standalone
    program and each plug-in instance, whatever their settings files) must send the same slots.
    Each program holds its own copy of the marks; a store writes only the slots that program
    changed since it last shared them, over whatever the others wrote there meanwhile, and takes
    the others' marks in. Written through a temporary file and a rename. */
class SharedSlotMarks
{
public:
    using Flags = ModifiedRows::Flags;

    static constexpr const char* fileName = "modifiedRows.xml";

    /** The marks of the mirror in `bankFolder`, in the file beside it. */
    explicit SharedSlotMarks (const juce::File& bankFolder);

    const juce::File& getFile() const noexcept   { return file; }

    /** `local` becomes the marks the file holds, except for the slots changed in it since
        they were last shared, which stay as they are. */
    void refresh (Flags& local);

    /** Writes the slots changed in `local` since they were last shared into the file and
        takes every other slot from it; false when the file could not be written (the changes
        are then still owed). */
    bool store (Flags& local);

    /** Clears these slots in the file alone, for a bank just written from the instrument;
        callable from any thread. The program's own copy follows at its next refresh. */
    bool clear (const juce::Array<int>& slots);

    /** Marks these slots in the file as well as those it holds: for marks kept elsewhere by
        an earlier version, which only ever adds what another program may have missed. */
    bool add (const Flags& marks);

private:
    Flags read() const;
    bool write (const Flags& marks) const;

    /** One program's instances take their turns at the file. */
    static std::mutex& fileLock();

    const juce::File file;
    std::mutex sharedLock;
    Flags lastShared {};   // under sharedLock: what the file held when this copy last met it
};
