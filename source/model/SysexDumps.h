#pragma once

#include <juce_core/juce_core.h>

/** The framing the instrument's three dumps share: a 23-byte header, 16-bit words carried
    as three 7-bit bytes each, then F7. */
struct SysexDumps
{
    static constexpr int headerSize = 23;
    static constexpr int presetDumpSize = 756;     // 244 words
    static constexpr int globalsDumpSize = 828;    // 268 words
    static constexpr int sequenceDumpSize = 414;   // 130 words

    static constexpr juce::uint8 presetKind = 0x04, bankSlotKind = 0x02, globalsKind = 0x07, sequenceKind = 0x08;

    /** The header the editor writes: F0 04 0C, the kind, the format version, bytes 5..22. */
    static juce::MemoryBlock header (juce::uint8 kind, juce::uint8 byte5);

    /** A whole dump as the editor writes it: the header, the words, F7. */
    static juce::MemoryBlock build (juce::uint8 kind, juce::uint8 byte5, const juce::uint16* words, int count);

    /** The three bytes of one word: 0x40 | bits 12..15, bits 6..11, bits 0..5. */
    static void encodeWord (int word, juce::uint8* out) noexcept;
    /** The word three bytes of a well-formed dump carry, as the instrument packs it. */
    static int decodeWord (const juce::uint8* bytes) noexcept;

    /** F0 04 0C at the start, F7 at the end, every byte between below 0x80, and the size. */
    static bool isWellFormed (const void* data, size_t size, size_t expectedSize) noexcept;
};
