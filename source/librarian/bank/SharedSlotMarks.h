#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include <memory>
#include "ModifiedRows.h"

/** The marks of the bank's modified slots (what SEND sends), kept in one file beside the bank
    mirror, "modifiedRows.xml", because every program that shares the mirror (the standalone
    program and each plug-in instance, whatever their settings files) must send the same slots.
    Each program holds its own copy of the marks. A slot it marks or clears is owed to the file
    with the mark it now has, whatever the file or the copy held before, and the disk writer's
    thread writes it there, so the message thread never waits for the disk. Every read, merge
    and write of the file is done under the advisory lock beside it, so programs take turns at
    it; each write goes through a temporary file and a rename. */
class SharedSlotMarks
{
public:
    using Flags = ModifiedRows::Flags;
    /** Writes the marks' text into the file; true when it holds them. */
    using FileWriter = std::function<bool (const juce::File& file, const juce::String& text)>;

    static constexpr const char* fileName = "modifiedRows.xml";

    /** The marks of the mirror in `bankFolder`, in the file beside it. */
    explicit SharedSlotMarks (const juce::File& bankFolder);

    const juce::File& getFile() const noexcept;

    /** How this process writes the file: the atomic writer, waiting for the disk, unless a test
        watches each write. */
    void setFileWriter (FileWriter newWriter);

    /** `local` becomes the marks the file holds, except for the slots still owed to it, which
        keep the marks owed. */
    void refresh (Flags& local);

    /** These slots' marks, as `local` holds them, are owed to the file and written there on
        the disk writer's thread; one that cannot be written stays owed and is tried again at
        the next store or refresh. */
    void store (const Flags& local, const juce::Array<int>& slots);

    /** Clears these slots in the file, and what this copy still owed for them, for a bank just
        written from the instrument; waits for the lock and the disk, so never on the message
        thread. The program's own copy follows at its next refresh. */
    bool clear (const juce::Array<int>& slots);

    /** Marks these slots in the file as well as those it holds: for marks kept elsewhere by
        an earlier version, which only ever adds what another program may have missed. They are
        owed at once, so every copy's next refresh shows them, and written on the disk writer's
        thread; `whenStored` is told there once none of them is owed any more (the file holds
        them, or a clear since), never while one is. */
    void add (const Flags& marks, std::function<void()> whenStored);

    /** True while some slot's mark is owed to the file. */
    bool owesMarks() const;

private:
    struct State;
    std::shared_ptr<State> state;
    Flags known {};   // under the state's lock: each mark as this copy last took it from the file or owed it
};
