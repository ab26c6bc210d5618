/*
 * Converts between the whole-bank message, single slot files and the messages that carry one
 * preset. split() cuts a bank into slot dumps and build() goes the other way from a folder; both
 * find a slot's place through recordStart(). The store and edit buffer messages reuse a dump and
 * replace only its header bytes.
 */
#include "BankDump.h"
#include "CheckedDump.h"
#include "DataFolder.h"
#include "InstrumentMessages.h"
#include <algorithm>
#include <array>

namespace
{
    using Header = std::array<juce::uint8, BankDump::headerSize>;

    /** Bytes 0..4 as given, then 00 up to byte 13, `byte14`, 00 up to byte 21, then 01. */
    Header header (std::initializer_list<juce::uint8> leading, juce::uint8 byte14)
    {
        Header bytes {};
        // The store header passes seven bytes, so bytes 5 and 6 hold the slot; more than 14 would
        // run into the place of byte14.
        std::copy (leading.begin(), leading.end(), bytes.begin());
        bytes[14] = byte14;
        bytes[22] = 0x01;
        return bytes;
    }

    // The instrument's own headers: the store message carries 00 at byte 14, the others 60.
    const Header builtBankHeader = header ({ 0xF0, 0x04, 0x0C, 0x01, 0x06 }, 0x60);
    const Header slotFileHeader  = header ({ 0xF0, 0x04, 0x0C, 0x04, 0x08 }, 0x60);

    Header storeHeader (int slot)
    {
        // The slot is split into two 7-bit values because data bytes must stay below 0x80: slot
        // 200 gives 1 and 72.
        return header ({ 0xF0, 0x04, 0x0C, 0x05, 0x01, (juce::uint8) (slot / 128), (juce::uint8) (slot % 128) }, 0x00);
    }

    juce::MemoryBlock withHeader (const juce::MemoryBlock& dump, const juce::uint8* headerBytes)
    {
        if (dump.getSize() < (size_t) BankDump::headerSize)
            return {};

        auto message = dump;
        message.copyFrom (headerBytes, 0, (size_t) BankDump::headerSize);
        return message;
    }

    // Slot 1 starts at 23 + 796 = 819, and slot 255 at 203003, so its record ends at 203798, just
    // before the final F7.
    size_t recordStart (int slot)   { return (size_t) (BankDump::headerSize + slot * BankDump::recordSize); }
}

bool BankDump::isValid (const juce::MemoryBlock& bank)
{
    // The exact length comes first because the checks below read fixed positions up to the last
    // byte.
    if (bank.getSize() != (size_t) size)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (bank.getData());

    if (bytes[0] != 0xF0 || bytes[1] != 0x04 || bytes[2] != 0x0C || bytes[3] != 0x01 || bytes[size - 1] != 0xF7)
        return false;

    return std::all_of (bytes + 1, bytes + size - 1, [] (juce::uint8 b) { return b < 0x80; });
}

juce::String BankDump::slotFileName (int slot)
{
    return DataFolder::bankSlotFileName (slot);
}

juce::MemoryBlock BankDump::slotDump (const juce::MemoryBlock& bank, int slot)
{
    juce::MemoryBlock dump ((size_t) slotDumpSize, true);
    dump.copyFrom (slotFileHeader.data(), 0, (size_t) headerSize);

    // The packed words are copied whole or not at all: a bank that ends inside them leaves all of
    // the slot's words 00.
    if (juce::isPositiveAndBelow (slot, numSlots) && bank.getSize() >= recordStart (slot) + (size_t) packedSize)
        dump.copyFrom (static_cast<const char*> (bank.getData()) + recordStart (slot), headerSize, (size_t) packedSize);

    dump[(size_t) slotDumpSize - 1] = (char) 0xF7;
    return dump;
}

std::vector<juce::MemoryBlock> BankDump::split (const juce::MemoryBlock& bank)
{
    std::vector<juce::MemoryBlock> dumps;
    dumps.reserve ((size_t) numSlots);

    for (int slot = 0; slot < numSlots; ++slot)
        dumps.push_back (slotDump (bank, slot));

    return dumps;
}

BankDump::Built BankDump::build (const juce::File& folder)
{
    // Filling with zeros is what leaves the 64 reserved bytes of each record at 00, since the loop
    // copies only packed words.
    juce::MemoryBlock bank ((size_t) size, true);
    bank.copyFrom (builtBankHeader.data(), 0, (size_t) headerSize);
    const juce::MemoryBlock header (builtBankHeader.data(), builtBankHeader.size());

    for (int slot = 0; slot < numSlots; ++slot)
    {
        // Checked as SEND checks a slot, but for its header, which the bank does not carry:
        // a slot SEND would refuse makes a bank IMPORT BANK refuses.
        const auto dump = CheckedDump::readPresetUnderHeader (folder.getChildFile (slotFileName (slot)), header);

        if (! dump)
            return { std::nullopt, slot };

        // Bytes 23 to 754 of the file go to the start of the slot's record, which for slot 2 is 23
        // + 2 x 796 = 1615.
        bank.copyFrom (static_cast<const char*> (dump->getData()) + headerSize, (int) recordStart (slot), (size_t) packedSize);
    }

    bank[(size_t) size - 1] = (char) 0xF7;
    return { bank, -1 };
}

juce::MemoryBlock BankDump::storeMessage (int slot, const juce::MemoryBlock& slotDump)
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return {};

    return withHeader (slotDump, storeHeader (slot).data());
}

juce::MemoryBlock BankDump::editBufferMessage (const juce::MemoryBlock& presetDump)
{
    // The local keeps the header bytes alive while withHeader() copies them; the text must decode
    // to at least 23 bytes, as that many are read.
    const auto header = InstrumentMessages::fromText (InstrumentMessages::editBufferHeader);
    return withHeader (presetDump, header.getRawData());
}
