#pragma once

#include <juce_core/juce_core.h>
#include <optional>
#include <vector>

/** The instrument's whole bank as one system-exclusive message (203800 = 23 + 256 x 796 + 1
    bytes: the header, one record per slot of 732 bytes of packed preset words and 64
    reserved bytes, then F7), the 756-byte slot files of the bank mirror, and the messages
    that carry one slot's preset to the instrument. */
struct BankDump
{
    static constexpr int numSlots = 256;
    static constexpr int headerSize = 23;
    static constexpr int packedSize = 732;
    static constexpr int reservedSize = 64;
    static constexpr int recordSize = packedSize + reservedSize;              // 796
    static constexpr int size = headerSize + numSlots * recordSize + 1;       // 203800
    static constexpr int slotDumpSize = headerSize + packedSize + 1;          // 756

    /** Exactly `size` bytes, F0 04 0C 01 first, F7 last and every byte between below 0x80:
        anything else is not a bank and is never sent to the instrument. */
    static bool isValid (const juce::MemoryBlock& bank);

    /** "000.syx" to "255.syx". */
    static juce::String slotFileName (int slot);

    /** Slot `slot`'s file as the mirror keeps it: the slot-file header, the slot's packed
        words (00 where a short dump holds none), F7. The reserved bytes are not carried. */
    static juce::MemoryBlock slotDump (const juce::MemoryBlock& bank, int slot);
    static std::vector<juce::MemoryBlock> split (const juce::MemoryBlock& bank);

    /** A bank built from the slot files, or the first slot whose file stops it. */
    struct Built
    {
        std::optional<juce::MemoryBlock> bank;
        int unusableSlot = -1;
    };

    /** A bank built from the folder's 256 slot files (the built header, each file's packed
        words whatever its own header holds, reserved bytes 00, F7); no bank when a slot file is
        missing, no regular file, not 756 bytes long, holds a status byte after its header or
        does not end in F7 (what a slot must pass before it is sent), so no partial or damaged
        bank is ever saved or sent. */
    static Built build (const juce::File& folder);

    /** The message that stores a slot dump into instrument slot `slot`: the dump with the
        store header over its first 23 bytes. Empty for a slot outside 0..255 or a dump
        shorter than the header. */
    static juce::MemoryBlock storeMessage (int slot, const juce::MemoryBlock& slotDump);

    /** The message that puts a preset dump into the instrument's edit buffer; empty for a
        dump shorter than the header. */
    static juce::MemoryBlock editBufferMessage (const juce::MemoryBlock& presetDump);
};
