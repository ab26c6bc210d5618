/*
 * Builds dumps for the instrument and checks those that come in. A header made in a zeroed block
 * is followed by words split into 7-bit bytes and a closing F7; isWellFormed has to pass before
 * decodeWord's results mean anything.
 */
#include "SysexDumps.h"

juce::MemoryBlock SysexDumps::header (juce::uint8 kind, juce::uint8 byte5)
{
    juce::MemoryBlock block (headerSize, true);
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    bytes[0] = 0xF0;
    bytes[1] = 0x04;
    bytes[2] = 0x0C;
    bytes[3] = kind;
    bytes[4] = 0x08;
    bytes[5] = byte5;
    bytes[14] = 0x60;
    bytes[22] = 0x01;
    return block;
}

juce::MemoryBlock SysexDumps::build (juce::uint8 kind, juce::uint8 byte5, const juce::uint16* words, int count)
{
    auto dump = header (kind, byte5);

    for (int w = 0; w < count; ++w)
    {
        juce::uint8 triple[3];
        encodeWord (words[w], triple);
        dump.append (triple, 3);
    }

    const juce::uint8 end = 0xF7;
    dump.append (&end, 1);
    return dump;
}

// No byte reaches 0x80, as system exclusive data requires: 0x1234 becomes 41 08 34.
void SysexDumps::encodeWord (int word, juce::uint8* out) noexcept
{
    out[0] = (juce::uint8) (0x40 | ((word >> 12) & 0x0F));
    out[1] = (juce::uint8) ((word >> 6) & 0x3F);
    out[2] = (juce::uint8) (word & 0x3F);
}

// The masks drop the 0x40 marker and the bits both halves share: 41 08 34 gives 0x12, then 0x34.
int SysexDumps::decodeWord (const juce::uint8* bytes) noexcept
{
    const int high = ((bytes[0] << 4) | (bytes[1] >> 2)) & 0xFF;
    const int low = ((bytes[1] << 6) | bytes[2]) & 0xFF;
    return (high << 8) | low;
}

bool SysexDumps::isWellFormed (const void* data, size_t size, size_t expectedSize) noexcept
{
    // Tested first, so bytes[2] and bytes[size - 1] lie inside the block.
    if (data == nullptr || size != expectedSize || size < headerSize + 1)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (bytes[0] != 0xF0 || bytes[1] != 0x04 || bytes[2] != 0x0C || bytes[size - 1] != 0xF7)
        return false;

    for (size_t i = 1; i + 1 < size; ++i)
        if (bytes[i] >= 0x80)
            return false;

    return true;
}
