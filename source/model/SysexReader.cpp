/*
 * Turns preset, globals and sequence dumps into editable values, and packs presets and sequences
 * back into dumps. Loading checks the framing, runs the body through a stateful byte decoder into
 * 16-bit words, then spreads preset and sequence words over the record and the steps, raising
 * older formats to the current one. Saving packs the record first and the sequence second, then
 * frames the words. Every load and pack shares sysexData, which holds the latest dump of whichever
 * kind, and preset and sequence loads share one packed record.
 */
#include "SysexReader.h"
#include "AtomicFile.h"
#include "DrelConverters.h"
#include "RegularFileReader.h"
#include "SysexDumps.h"

namespace
{
    /** Where each field of the unpacked record lives in the packed one. Fields 100..172 take
        words 158..230 whole; field 182 is one bit that is set whenever the field is not 0. */
    struct BitField { int field, word, shift, width; };

    // No two entries overlap, which lets PackPreset simply OR the fields together. { 55, 14, 4, 2
    // } puts field 55 in bits 4 and 5 of word 14, so a value of 3 adds 0x30. A new entry must use
    // free bits and fit its largest value in its width.
    constexpr BitField bitMap[] =
    {
        { 14, 12, 0, 1 }, { 17, 12, 1, 1 }, { 18, 12, 2, 1 }, { 19, 12, 3, 1 }, { 20, 12, 4, 1 }, { 21, 12, 5, 1 },
        { 22, 12, 6, 1 }, { 23, 12, 7, 1 }, { 24, 12, 8, 1 }, { 25, 12, 9, 1 }, { 26, 12, 10, 1 }, { 27, 12, 11, 1 },
        { 29, 12, 12, 1 }, { 32, 12, 13, 1 }, { 33, 12, 14, 1 }, { 34, 12, 15, 1 },
        { 35, 13, 0, 1 }, { 36, 13, 1, 1 }, { 37, 13, 2, 1 }, { 38, 13, 3, 1 }, { 39, 13, 4, 1 }, { 40, 13, 5, 1 },
        { 41, 13, 6, 1 }, { 42, 13, 7, 1 }, { 43, 13, 8, 1 }, { 44, 13, 9, 1 }, { 45, 13, 10, 1 }, { 46, 13, 11, 1 },
        { 47, 13, 12, 1 }, { 48, 13, 13, 1 }, { 49, 13, 14, 1 }, { 50, 13, 15, 1 },
        { 51, 14, 0, 1 }, { 52, 14, 1, 1 }, { 53, 14, 2, 1 }, { 54, 14, 3, 1 }, { 55, 14, 4, 2 }, { 56, 14, 6, 2 },
        { 57, 14, 8, 2 }, { 58, 14, 10, 2 }, { 59, 14, 12, 2 }, { 60, 14, 14, 2 },
        { 61, 15, 0, 2 }, { 62, 15, 2, 2 }, { 63, 15, 4, 2 }, { 64, 15, 6, 2 }, { 65, 15, 8, 2 }, { 66, 15, 10, 2 },
        { 67, 15, 12, 2 }, { 68, 15, 14, 2 },
        { 69, 16, 0, 2 }, { 70, 16, 2, 2 }, { 71, 16, 4, 2 }, { 72, 16, 6, 2 }, { 73, 16, 8, 2 }, { 75, 16, 13, 3 },
        { 76, 17, 0, 3 }, { 77, 17, 3, 3 }, { 78, 17, 6, 3 }, { 79, 17, 9, 3 }, { 80, 17, 12, 3 }, { 81, 17, 15, 1 },
        { 82, 18, 0, 4 }, { 83, 18, 4, 4 }, { 84, 18, 8, 5 }, { 178, 18, 13, 3 },
        { 85, 19, 0, 5 }, { 86, 19, 5, 5 }, { 87, 19, 10, 5 },
        { 88, 20, 0, 5 }, { 89, 20, 5, 5 }, { 90, 20, 10, 5 },
        { 91, 21, 0, 5 }, { 92, 21, 5, 5 }, { 93, 21, 10, 5 },
        { 94, 22, 0, 8 }, { 95, 22, 8, 8 },
        { 96, 23, 0, 8 }, { 97, 23, 8, 8 },
        { 98, 24, 0, 8 }, { 99, 24, 8, 8 },
        { 12, 25, 0, 8 }, { 13, 25, 8, 8 },
        { 30, 26, 0, 1 }, { 15, 26, 1, 1 }, { 31, 26, 2, 1 }, { 16, 26, 3, 1 }, { 28, 26, 4, 1 }, { 174, 26, 5, 1 },
        { 74, 26, 6, 3 }, { 176, 26, 9, 1 }, { 177, 26, 10, 1 }, { 175, 26, 11, 1 }, { 183, 26, 12, 1 }, { 184, 26, 13, 1 },
        { 173, 27, 0, 8 },
        { 180, 241, 0, 8 }, { 179, 241, 8, 8 },
        { 181, 242, 0, 8 },
    };

    // 73 fields, so the last one, 172, lands in word 230.
    constexpr int firstWholeWordField = 100, lastWholeWordField = 172, firstWholeWord = 158;
    // Step i has its first word at 28 + i and its second at 92 + i, so the steps fill words
    // 28..155; the range follows in 156, and 157 is the last of the 130.
    constexpr int sequenceWordA = 28, sequenceWordB = 92, sequenceRangeWord = 156, firstSequenceWord = 28,
                  numSequenceWords = 130;
    constexpr int versionWord = 25, fieldVersion = 12, fieldCategory = 13, fieldFlag182 = 182;
    // Where bitMap puts the category field in the packed record.
    constexpr int categoryWord = 25, categoryShift = 8, categoryWidth = 8;
    // The same number as byte 4 of SysexDumps::header. The two have to change together, since a
    // preset's version is read from its packed words and a sequence dump's from that header byte.
    constexpr int currentVersion = 8;

    constexpr juce::uint16 mask (int width) noexcept   { return (juce::uint16) ((1u << width) - 1u); }

    juce::uint16 bits (juce::uint16 word, int shift, int width) noexcept
    {
        return (juce::uint16) ((word >> shift) & mask (width));
    }

    // The mask keeps a value too large for its field from spilling into its neighbours: 5 in a
    // two-bit field is stored as 1.
    juce::uint16 placed (juce::uint16 value, int shift, int width) noexcept
    {
        return (juce::uint16) ((value & mask (width)) << shift);
    }

    // The low byte of word 25, where bitMap also puts field 12; the high byte is the category.
    int formatVersionOf (const SysexReader::PACKED_PRESET& packed) noexcept
    {
        return packed[versionWord] & 0xFF;
    }

    juce::MemoryBlock blockOf (const juce::MidiMessage& message)
    {
        return { message.getRawData(), (size_t) message.getRawDataSize() };
    }

    // Lets the compiler compare the category constants with the table, so moving the entry without
    // them stops the build instead of making summaryOf read the wrong bits.
    constexpr bool bitMapPlacesCategoryAt (int word, int shift, int width)
    {
        for (const auto& f : bitMap)
            if (f.field == fieldCategory)
                return f.word == word && f.shift == shift && f.width == width;

        return false;
    }

    static_assert (bitMapPlacesCategoryAt (categoryWord, categoryShift, categoryWidth));
    // 23 + 3 * 26 = 101 bytes: the header and words 0..25, the category's word being the last one
    // needed.
    static_assert (SysexReader::summaryBytes == SysexDumps::headerSize + 3 * (categoryWord + 1));
    // With the category's word past the twelve name words, a prefix that reaches the category
    // holds the whole name too.
    static_assert (categoryWord >= SysexReader::nameLength / 2);

    /** The name bytes as a legal preset name (DrelConverters::createLegalPresetName of the
        bytes that are not 0), trailing blanks cut, made in one go: listings make ten
        thousands of these. */
    juce::String legalNameOf (const juce::uint8 (&bytes)[SysexReader::nameLength])
    {
        char legal[SysexReader::nameLength];
        size_t length = 0;

        // Dropped characters leave no gap, so length never passes the 24 bytes of the buffer. No
        // terminator is written; the String is given the length instead.
        for (const auto b : bytes)
            if (const auto kept = DrelConverters::legalPresetNameCharacter (b); kept != 0)
                legal[length++] = kept;

        while (length > 0 && legal[length - 1] == ' ')
            --length;

        return juce::String (legal, length);
    }

    // Categories run from 0 to 21; a stored 22 or above is listed as 0, while the record keeps the
    // number it had.
    int listedCategory (int stored) noexcept
    {
        return stored < SysexReader::numCategories ? stored : 0;
    }
}

//==============================================================================
SysexReader::SysexReader()
    : sysexData ((size_t) SysexDumps::presetDumpSize, true)
{
    // The zeroed sysexData has no F0 and would not pass as a dump; fillMemoryFromPreset has to run
    // before it is one.
    setPresetName ({});
    setPresetCategory (0);
}

SysexReader::SysexReader (const juce::File& presetFile)
    : file (presetFile)
{
    // The result is dropped here. After a failed read sysexData is still empty, while a successful
    // one leaves 756 bytes in it.
    fillPresetFromFile();
}

//==============================================================================
bool SysexReader::sx_decode (unsigned short* value, unsigned char reset)
{
    // Tested before value is touched, because decodeWords passes a null pointer when it resets.
    if (reset != 0)
    {
        decodePosition = 0;
        return false;
    }

    const auto input = (juce::uint8) (*value & 0xFF);

    // Three input bytes give two output bytes: the first is only held, the second completes the
    // high byte, the third the low byte. For 41 08 34 the calls return false, true with 0x12, true
    // with 0x34. The position lives in the object between calls, so a new dump must begin with a
    // reset.
    switch (decodePosition)
    {
        case 0:
            decodeHeld = input;
            decodePosition = 1;
            return false;

        case 1:
            *value = (unsigned short) (((decodeHeld << 4) | (input >> 2)) & 0xFF);
            decodeHeldBefore = decodeHeld;
            decodeHeld = input;
            decodePosition = 2;
            return true;

        default:
            *value = (unsigned short) (((decodeHeld << 6) | input) & 0xFF);
            decodePosition = 0;
            return true;
    }
}

void SysexReader::decodeWords (const juce::MemoryBlock& dump, size_t maxBytes, juce::uint16* target, int maxWords)
{
    const auto* bytes = static_cast<const juce::uint8*> (dump.getData());
    const size_t end = juce::jmin (dump.getSize(), maxBytes);
    int stored = 0;
    bool nextIsHigh = true;
    juce::uint16 high = 0;

    for (size_t i = 0; i < end && stored < maxWords; ++i)
    {
        if (i > 0 && bytes[i - 1] == 0xF7)
            break;

        // F0 is the first byte of a checked dump, so whatever position an earlier dump left behind
        // is cleared before the body starts.
        if (bytes[i] == 0xF0)
            sx_decode (nullptr, 1);

        // Header bytes must not reach the decoder: the three-byte groups are counted from the
        // first body byte.
        if (i < (size_t) SysexDumps::headerSize)
            continue;

        unsigned short value = bytes[i];

        if (! sx_decode (&value, 0))
            continue;

        // The decoder yields single bytes, high one first; a word is stored only once its low byte
        // has come, so an incomplete pair at the end writes nothing.
        if (nextIsHigh)
            high = value;
        else
            target[stored++] = (juce::uint16) ((high << 8) | value);

        nextIsHigh = ! nextIsHigh;
    }
}

bool SysexReader::fillPresetFromMemory (const juce::MemoryBlock& dump)
{
    // Nothing is changed before this test, so a refused dump leaves the preset, the sequence and
    // sysexData as they were.
    if (! SysexDumps::isWellFormed (dump.getData(), dump.getSize(), SysexDumps::presetDumpSize))
        return false;

    sysexData = dump;
    decodeWords (dump, dump.getSize(), packedPreset.words, numPackedWords);
    // CheckFormat, called in here, raises the version in the record only. The packed words keep
    // the old number, which UnpackSequence needs to choose the right step layout.
    UnpackPreset (&packedPreset, &preset);
    UnpackSequence (&packedPreset);
    return true;
}

bool SysexReader::fillPresetFromSysex (const juce::MidiMessage& message)
{
    return fillPresetFromMemory (blockOf (message));
}

bool SysexReader::fillPresetFromFile()
{
    // Checked through the opened file itself: a file swapped in after a look by name slips through.
    const auto contents = RegularFileReader::readExactly (file, (size_t) SysexDumps::presetDumpSize);
    return contents && fillPresetFromMemory (*contents);
}

bool SysexReader::fillGlobalsFromMemory (const juce::MemoryBlock& dump)
{
    if (! SysexDumps::isWellFormed (dump.getData(), dump.getSize(), SysexDumps::globalsDumpSize))
        return false;

    // Replaces a preset dump held here, though the preset and its packed words stay. The globals
    // are kept as plain words and are not unpacked further.
    sysexData = dump;
    decodeWords (dump, SysexDumps::globalsDumpSize, globals, numGlobalWords);
    return true;
}

bool SysexReader::fillGlobalsFromSysex (const juce::MidiMessage& message)
{
    return fillGlobalsFromMemory (blockOf (message));
}

bool SysexReader::fillPackedSequenceFromMemory (const juce::MemoryBlock& dump)
{
    if (! SysexDumps::isWellFormed (dump.getData(), dump.getSize(), SysexDumps::sequenceDumpSize))
        return false;

    // Must come before the unpacking, which takes the format version from byte 4 of sysexData.
    sysexData = dump;
    // Overwrites only words 28..157 of the packed preset; the preset's own parameters and its
    // checksum word are left as they were.
    decodeWords (dump, SysexDumps::sequenceDumpSize, packedPreset.words + firstSequenceWord, numSequenceWords);
    UnpackSequenceForSequenceSysex (&packedPreset);
    return true;
}

bool SysexReader::fillPackedSequenceFromSysex (const juce::MidiMessage& message)
{
    return fillPackedSequenceFromMemory (blockOf (message));
}

//==============================================================================
void SysexReader::fillMemoryFromPreset()
{
    // The order matters: PackSequence writes its words after PackPreset and then computes the
    // checksum again, so the final sum covers both.
    PackPreset (&preset, &packedPreset);
    PackSequence (&packedPreset);
    fillMemoryFromPackedPreset();
}

// Frames the words exactly as they stand, without a new checksum; code that edits packedPreset
// directly has to call ComputePresetChecksum first.
void SysexReader::fillMemoryFromPackedPreset()
{
    sysexData = SysexDumps::build (SysexDumps::presetKind, 0x00, packedPreset.words, numPackedWords);
}

// Reads the packed words, not the steps, so edits to sequence show up only after PackSequence has
// run.
juce::MemoryBlock SysexReader::createMemoryFromPackedSequence() const
{
    return SysexDumps::build (SysexDumps::sequenceKind, 0x02, packedPreset.words + firstSequenceWord, numSequenceWords);
}

//==============================================================================
void SysexReader::PackPreset (QL52_PRESET* record, PACKED_PRESET* packed)
{
    auto& s = *record;
    auto& w = *packed;

    // Packing changes the caller's record as well: its version becomes 8, and the pattern below
    // may be lowered.
    s[fieldVersion] = currentVersion;

    // The instrument has no sixth arpeggiator pattern in this format.
    if (s[75] == 5)
        s[75] = 4;

    // The record keeps the first character of each pair in the low byte, the dump in the high
    // byte: "AB" is 0x4241 here and 0x4142 packed.
    for (int k = 0; k < nameLength / 2; ++k)
        w[k] = (juce::uint16) (((s[k] & 0xFF) << 8) | (s[k] >> 8));

    // Cleared because the loop over bitMap only ORs bits in; old bits would otherwise survive a
    // field that went to 0. Words 241 and 242 are cleared for the same reason.
    for (int word = nameLength / 2; word < firstSequenceWord; ++word)
        w[word] = 0;

    w[241] = 0;
    w[242] = 0;

    for (const auto& f : bitMap)
        w[f.word] = (juce::uint16) (w[f.word] | placed (s[f.field], f.shift, f.width));

    // Bit 8 of word 242, just above field 181. Only zero or not zero is stored, so a 5 comes back
    // as 1, which is why the field is not in bitMap.
    if (s[fieldFlag182] != 0)
        w[242] = (juce::uint16) (w[242] | 0x100);

    for (int field = firstWholeWordField; field <= lastWholeWordField; ++field)
        w[firstWholeWord + field - firstWholeWordField] = s[field];

    ComputePresetChecksum (packed, numPackedWords);
}

bool SysexReader::UnpackPreset (PACKED_PRESET* packed, QL52_PRESET* record)
{
    auto& s = *record;
    const auto& w = *packed;

    s = {};

    for (int k = 0; k < nameLength / 2; ++k)
        s[k] = (juce::uint16) ((w[k] >> 8) | ((w[k] & 0xFF) << 8));

    for (const auto& f : bitMap)
        s[f.field] = bits (w[f.word], f.shift, f.width);

    s[fieldFlag182] = bits (w[242], 8, 1);

    for (int field = firstWholeWordField; field <= lastWholeWordField; ++field)
        s[field] = w[firstWholeWord + field - firstWholeWordField];

    CheckFormat (record, packed);
    return true;
}

// Closes two gaps in an older numbering: 54..57 move down by one and anything above 57 by two, so
// 55 becomes 54 and 60 becomes 58. Values below 54 stay.
void SysexReader::ConvertPGMDest (unsigned short* destination)
{
    if (*destination > 57)
        *destination = (unsigned short) (*destination - 2);
    else if (*destination >= 54)
        *destination = (unsigned short) (*destination - 1);
}

// The steps run from the oldest format up, and a record passes through each one newer than itself,
// so later steps see values already converted: a version 1 record with 88 in field 96 has 86 there
// when the test for versions below 5 looks at it. The order must stay, and a new step belongs at
// the end. A version above 8 matches no step and is only stamped 8.
void SysexReader::CheckFormat (QL52_PRESET* record, PACKED_PRESET* packed)
{
    auto& s = *record;
    const int v = formatVersionOf (*packed);

    if (v == currentVersion)
        return;

    if (v < 2)
    {
        ConvertPGMDest (&s.fields[96]);
        ConvertPGMDest (&s.fields[97]);
    }

    if (v < 3)
        s[169] = 16383;

    if (v < 4)
        s[170] = 8192;

    if (v < 5)
    {
        // These formats kept field 74 in bits 10..12 of word 16, which bitMap leaves free; the
        // value UnpackPreset took from word 26 is replaced.
        s[74] = bits ((*packed)[16], 10, 3);

        if (s[43] != 0 && s[57] == 2)  s[57] = 1;
        if (s[45] != 0 && s[58] == 2)  s[58] = 1;
        if (s[96] == 86 && s[79] == 6) { s[79] = 1; s[96] = 0; }
        if (s[97] == 86 && s[80] == 6) { s[80] = 1; s[97] = 0; }
    }

    if (v < 6)
    {
        // Both fields are three bits wide, so this catches 6 and 7.
        if (s[76] > 5)  s[76] = 0;
        if (s[77] > 5)  s[77] = 0;

        for (int field : { 172, 173, 174, 175, 179, 180, 181, 182 })
            s[field] = 0;

        for (int field : { 178, 183, 184 })
            s[field] = 1;

        if (s[75] == 4)
        {
            s[24] = 0;
            s[78] = 3;
            s[23] = 0;
            s[81] = 1;
        }
    }

    if (v < 7)
    {
        // Turns the numbering round by one: 1 becomes 0, 2 becomes 1, and 0 goes to the end as 2.
        for (int field : { 69, 68 })
            s[field] = (juce::uint16) (s[field] > 0 ? s[field] - 1 : 2);

        s[53] = 1;
    }

    s[fieldVersion] = currentVersion;
}

// Sets the last word so that all count words add up to 0 modulo 65536: a sum of 0x1234 gives
// 0xEDCC. The last word is zeroed first so its old value does not count. count must be from 1 to
// 244.
void SysexReader::ComputePresetChecksum (PACKED_PRESET* packed, unsigned short count)
{
    auto& w = *packed;
    w[count - 1] = 0;
    juce::uint16 sum = 0;

    for (int i = 0; i < count; ++i)
        sum = (juce::uint16) (sum + w[i]);

    w[count - 1] = (juce::uint16) (0x10000 - sum);
}

// Clears the record alone, name and version included; the sequence, the packed words and sysexData
// keep their contents.
void SysexReader::clearAllPresetParameters()
{
    preset = {};
}

//==============================================================================
void SysexReader::PackSequence (PACKED_PRESET* packed)
{
    auto& w = *packed;

    for (int word = firstSequenceWord; word < firstSequenceWord + numSequenceWords; ++word)
        w[word] = 0;

    for (int i = 0; i < numSteps; ++i)
    {
        const auto& step = sequence.steps[i];
        const auto index = (unsigned short) i;

        // Note in bits 0..6, ratchet in 7, velocity in 8..13, rest in 14, tie in 15. Velocity
        // loses its lowest bit: note 60 with velocity 101 packs to 0x323C and reads back as 100.
        w[sequenceWordA + i] = (juce::uint16) ((step.note & 0x7F) | (step.vel & 0x7E) << 7
                                               | (step.rest & 1) << 14 | (step.tie & 1) << 15
                                               | (sequence.GetRatchetBit (index) ? 0x80 : 0));
        w[sequenceWordB + i] = (juce::uint16) ((step.note2 & 0x7F) | (step.mod & 0xFF) << 8
                                               | (sequence.GetSkipBit (index) ? 0x80 : 0));
    }

    // First step in bits 0..5, last in 6..11: steps 3 to 15 give 3 + 15 * 64 = 963.
    w[sequenceRangeWord] = (juce::uint16) ((sequence.firstStep & 0x3F) | (sequence.lastStep & 0x3F) << 6);
    ComputePresetChecksum (packed, numPackedWords);
}

void SysexReader::UnpackSequence (PACKED_PRESET* packed)
{
    unpackSequenceWords (packed, formatVersionOf (*packed));
}

// A sequence dump does not carry word 25, and the one in packedPreset belongs to an earlier
// preset, so the version comes from the dump's header.
void SysexReader::UnpackSequenceForSequenceSysex (PACKED_PRESET* packed)
{
    const int version = sysexData.getSize() > 4 ? static_cast<const juce::uint8*> (sysexData.getData())[4] : 0;
    unpackSequenceWords (packed, version);
}

void SysexReader::unpackSequenceWords (PACKED_PRESET* packed, int version)
{
    auto& w = *packed;
    const bool oldLayout = version < 6;

    for (int i = 0; i < numSteps; ++i)
    {
        // References into the packed record: the clearing below for old layouts changes the stored
        // words too, not just the steps read from them.
        auto& a = w[sequenceWordA + i];
        auto& b = w[sequenceWordB + i];
        auto& step = sequence.steps[i];

        if (oldLayout)
        {
            // Before version 6 bit 7 is not taken as ratchet or skip. Clearing it ahead of the
            // reads below leaves both off.
            a = (juce::uint16) (a & ~0x80);
            b = (juce::uint16) (b & ~0x80);
            // The old layout has seven bits of mod, moved into the upper half of the new range: 0
            // becomes 128 and 127 becomes 255.
            step.mod = (juce::uint16) (128 + bits (b, 9, 7));
        }
        else
        {
            step.mod = bits (b, 8, 8);
        }

        // A stored 127 is read as note 0, for both notes.
        step.note = (a & 0x7F) == 127 ? 0 : (juce::uint16) (a & 0x7F);
        step.note2 = (b & 0x7F) == 127 ? 0 : (juce::uint16) (b & 0x7F);
        step.vel = (juce::uint16) ((a >> 7) & 0x7E);
        step.rest = (juce::uint8) bits (a, 14, 1);
        step.tie = (juce::uint8) bits (a, 15, 1);
        step.skip = (juce::uint8) bits (b, 7, 1);
        step.ratchet = (juce::uint8) bits (a, 7, 1);
    }

    const auto range = w[sequenceRangeWord];
    // Old layouts have no first step, so it is 0, and they keep the last step two bits higher, in
    // bits 8..13.
    sequence.firstStep = oldLayout ? 0 : bits (range, 0, 6);
    sequence.lastStep = oldLayout ? bits (range, 8, 6) : bits (range, 6, 6);

    // The new range may leave the current step outside it; it is then put on the last step.
    if (sequence.currentStep > sequence.lastStep || sequence.currentStep < sequence.firstStep)
        sequence.currentStep = sequence.lastStep;

    sequence.flagBit14 = (juce::uint8) bits (range, 14, 1);
    sequence.flagBit15 = (juce::uint8) bits (range, 15, 1);
}

//==============================================================================
juce::uint8 SysexReader::nameByte (int index) const noexcept
{
    const auto field = preset[index / 2];
    return (juce::uint8) ((index & 1) == 0 ? field & 0xFF : field >> 8);
}

void SysexReader::setNameByte (int index, juce::uint8 value) noexcept
{
    auto& field = preset[index / 2];
    field = (index & 1) == 0 ? (juce::uint16) ((field & 0xFF00) | value)
                             : (juce::uint16) ((field & 0x00FF) | (value << 8));
}

void SysexReader::setPresetName (const juce::String& name)
{
    // Padding to 24 makes the loop overwrite every byte, so a shorter name leaves no tail of the
    // previous one.
    auto legal = DrelConverters::createLegalPresetName (name).paddedRight (' ', nameLength);

    for (int i = 0; i < nameLength; ++i)
        setNameByte (i, (juce::uint8) (legal[i] & 0xFF));
}

juce::String SysexReader::getPresetName() const
{
    juce::uint8 bytes[nameLength];

    for (int i = 0; i < nameLength; ++i)
        bytes[i] = nameByte (i);

    return legalNameOf (bytes);
}

void SysexReader::setPresetCategory (int category)
{
    preset[fieldCategory] = (juce::uint16) category;
}

int SysexReader::getPresetCategory() const
{
    return listedCategory (preset[fieldCategory]);
}

// Static, so it uses decodeWord rather than the decoder that keeps state in an object. CheckFormat
// changes neither the name nor the category, so dumps of older formats give the same result as a
// full load.
SysexReader::Summary SysexReader::summaryOf (const juce::uint8* dumpStart)
{
    const auto* words = dumpStart + SysexDumps::headerSize;
    juce::uint8 name[nameLength];

    // Each name word carries two characters, the high byte first.
    for (int word = 0; word < nameLength / 2; ++word)
    {
        const auto value = SysexDumps::decodeWord (words + 3 * word);
        name[2 * word] = (juce::uint8) (value >> 8);
        name[2 * word + 1] = (juce::uint8) (value & 0xFF);
    }

    const auto category = bits ((juce::uint16) SysexDumps::decodeWord (words + 3 * categoryWord), categoryShift, categoryWidth);
    return { legalNameOf (name), listedCategory (category) };
}

bool SysexReader::writePresetToFile (const juce::File& target)
{
    // Set before the write, so the reader keeps the new file even when writing fails.
    file = target;
    return writePresetToFile();
}

bool SysexReader::writePresetToFile()
{
    // Packs afresh, so the file gets the current preset even if sysexData last held a globals or
    // sequence dump.
    fillMemoryFromPreset();
    return AtomicFile::write (file, sysexData);
}
