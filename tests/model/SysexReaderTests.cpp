/*
 * Checks how preset records and step sequences are turned into MIDI system exclusive dumps and
 * back. Small helpers build a known record or sequence, and tests compare the packed result with
 * hex literals, then decode those literals again. Fields are packed into 16-bit words, a checksum
 * makes the words sum to zero, and each word goes out as three bytes between a 23-byte header and
 * an end byte. The sequence is packed and unpacked separately from the record but shares its word
 * array. Further tests cover global settings, older format versions, damaged dumps, odd names and
 * failing file writes.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include <unistd.h>
#include "DrelConverters.h"
#include "DumpBytes.h"
#include "SysexDumps.h"
#include "SysexReader.h"
#include "TemporaryHome.h"

namespace
{
    juce::MemoryBlock fromHex (const char* hex)
    {
        juce::MemoryBlock block;
        block.loadFromHexString (hex);
        return block;
    }

    juce::String toHex (const juce::MemoryBlock& block)
    {
        // Group size 0 leaves out the blanks between bytes, so the text has the same form as the
        // golden literals.
        return juce::String::toHexString (block.getData(), (int) block.getSize(), 0).toUpperCase();
    }

    // Expected bytes worked out independently from the documented word map, for a record
    // whose field n holds (n * 37 + 11), named "Golden Preset/1.x", arpeggiator pattern 3.
    const char* const goldenPresetDump =
        "F0040C0408000000000000000000600000000000000001441D2F46312446152E420110470925470D2547102343051F47"
        "20204200204200204200204A15154A2A2A4E132A4E13244603244331274A3E25472C34431403470B324C1A2141032B45"
        "28354E3008420D3940000C40000040000040000040000040000040000040000040000040000040000040000040000040"
        "000040000040000040000040000040000040000040000040000040000040000040000040000040000040000040000040"
        "000040000040000040000040000040000040000040000040000040000040000040000040000040000040000040000040"
        "000040000040000040000040000040000040000040000040000040000040000040000040000040000040000040000040"
        "000040000040000040000040000040000040000040000040000040000040000040000040000040000040000040000040"
        "000040000040000040000040000040000040000040000040000040000040000040000040000040000040000040000040"
        "000040000040000040000040000040000040000040000040000040000040000040000040000040000040000040000040"
        "000040000040000040000040000040000040000040000040000040000040000040000040000040000040000040000040"
        "0000400000400000400000403F0040000040393F403A24403B09403B2E403C13403C38403D1D403E02403E27403F0C40"
        "3F3141001641003B41012041020541022A41030F41033441041941043E41052341060841062D41071241073741081C41"
        "0901410926410A0B410A30410B15410B3A410C1F410D04410D29410E0E410E33410F18410F3D41102241110741112C41"
        "121141123641131B41140041142541150A41152F41161441163941171E41180341182841190D411932411A17411A3C41"
        "1B21411C06411C2B411D10411D35411E1A411E3F411F2441200941202E41211341213841221D41230241232740000040"
        "00004000004000004000004000004000004000004000004000004E280F4004344F3921F7";

    // Step i: note 5i+1, velocity 2i, note2 3i+2, mod 4i+7 (each within its bits), rest, tie,
    // ratchet and skip from bits 0..3 of i; first step 5, last step 50.
    const char* const goldenSequenceDump =
        "F0040C080802000000000000000060000000000000000140000144040648080B4C0C1040121544161A481A1F4C1E2440"
        "202944242E4828334C2C3840323D443702483B074C3F0C41011145051649091B4D0D2041132545172A491B2F4D1F3441"
        "213945253E4928034D2C0841320D453612493A174D3E1C4200214604264A082B4E0C3042123546163A4A1A3F4E1F0442"
        "210946250E4A29134E2D1842331D4637224A3B274E3F2C4301314705364B093B4F0C0043120547160A4B1A0F4F1E1443"
        "201947241E4B28234F2C2843322D4736324B3A374F3E3C401C02402C05403C08410C0B411C0E412C11413C14420C1742"
        "1E1A422E1D423E20430E23431E26432E29433E2C440E2F441C32442C35443C38450C3B451C3E452D01453D04460D0746"
        "1F0A462F0D463F10470F13471F16472F19473F1C480F1F481D22482D25483D28490D2B491D2E492D31493D344A0D374A"
        "1F3A4A2F3D4A3E004B0E034B1E064B2E094B3E0C4C0E0F4C1C124C2C154C3C184D0C1B4D1C1E4D2C214D3C244E0C274E"
        "1E2A4E2E2D4E3E304F0E334F1E364F2E394F3E3C400E3F403205400000F7";

    // Fields 0 to 11 hold the 24 name characters, two to a field, so the formula starts at field
    // 12; field 13, for example, becomes 13 * 37 + 11 = 492. Some values are wider than their
    // place in the dump and are cut when packed.
    SysexReader goldenRecordReader()
    {
        SysexReader reader;

        for (int n = SysexReader::nameLength / 2; n < SysexReader::numFields; ++n)
            reader.preset[n] = (juce::uint16) (n * 37 + 11);

        // Has to follow the loop, which leaves 75 * 37 + 11 = 2786 in this field, while the
        // pattern has only three bits in the dump.
        reader.preset[75] = 3;
        reader.setPresetName ("Golden Preset/1.x");
        return reader;
    }

    // Uses only values that survive packing, so that decoded steps can be compared for equality.
    // Velocities are even because their lowest bit is not stored, and neither note formula reaches
    // 127 for a step below 64, since 127 reads back as 0. Step 63, for example, gets note 316 &
    // 0x7F = 60 and mod 259 & 0xFF = 3.
    void fillGoldenSequence (SysexReader::CArpeg& sequence)
    {
        for (int i = 0; i < SysexReader::numSteps; ++i)
        {
            auto& step = sequence.steps[i];
            step.note = (juce::uint16) ((i * 5 + 1) & 0x7F);
            step.vel = (juce::uint16) ((i * 2) & 0x7E);
            step.note2 = (juce::uint16) ((i * 3 + 2) & 0x7F);
            step.mod = (juce::uint16) ((i * 4 + 7) & 0xFF);
            step.rest = (juce::uint8) (i & 1);
            step.tie = (juce::uint8) ((i >> 1) & 1);
            sequence.SetRatchetBit ((unsigned short) i, ((i >> 2) & 1) != 0);
            sequence.SetSkipBit ((unsigned short) i, ((i >> 3) & 1) != 0);
        }

        sequence.firstStep = 5;
        sequence.lastStep = 50;
    }

    /** Packs a record, marks it with an older format version and unpacks it again. */
    SysexReader::QL52_PRESET unpackedFromVersion (int version, std::initializer_list<std::pair<int, int>> fields,
                                                  juce::uint16 word16 = 0)
    {
        SysexReader::QL52_PRESET record;

        // Fields that are not listed keep the defaults of a new record, so a case names only what
        // its upgrade step depends on.
        for (const auto& [field, value] : fields)
            record[field] = (juce::uint16) value;

        SysexReader::PACKED_PRESET packed;
        SysexReader::PackPreset (&record, &packed);
        // The low byte of word 25 is the format version. Packing has just stamped it with 8, so
        // the older number must go in afterwards; the high byte belongs to other data and is kept.
        packed[25] = (juce::uint16) ((packed[25] & 0xFF00) | version);
        // Adds bits that packing leaves clear, such as the place where format 4 keeps its keyboard
        // octave. Existing bits cannot be cleared this way.
        packed[16] = (juce::uint16) (packed[16] | word16);

        SysexReader::QL52_PRESET unpacked;
        SysexReader::UnpackPreset (&packed, &unpacked);
        return unpacked;
    }

    // Adds the words modulo 65536. A finished record gives 0, which means its checksum is the
    // negative of the sum of the other words: if those add up to 0x1234, the checksum is 0xEDCC.
    int wordSum (const SysexReader::PACKED_PRESET& packed)
    {
        int sum = 0;

        for (auto w : packed.words)
            sum = (sum + w) & 0xFFFF;

        return sum;
    }

    // Each word gets a different value, so a shifted or swapped word shows up. The last one, for k
    // = 267, is 16290 and still fits 16 bits.
    juce::MemoryBlock globalsDump()
    {
        return dumpOfWords (SysexDumps::globalsKind, SysexReader::numGlobalWords, [] (int k) { return k * 61 + 3; });
    }
}

TEST (SysexDumpFraming, HeaderAndWordCoding)
{
    // The two headers differ only in byte 3, which follows the kind, and in byte 5, which carries
    // the second argument.
    EXPECT_EQ (toHex (SysexDumps::header (SysexDumps::presetKind, 0)), "F0040C0408000000000000000000600000000000000001");
    EXPECT_EQ (toHex (SysexDumps::header (SysexDumps::sequenceKind, 2)), "F0040C0808020000000000000000600000000000000001");

    // The first name word of "Init": 'I' * 256 + 'n'.
    juce::uint8 triple[3];
    // A word is split into its top 4, middle 6 and low 6 bits, and 0x40 is added to the first
    // part. Here 0x496E gives 4, 0x25 and 0x2E, sent as 0x44, 0x25, 0x2E, so each byte stays below
    // 0x80 as MIDI data must.
    SysexDumps::encodeWord (73 * 256 + 110, triple);
    EXPECT_EQ (triple[0], 0x44);
    EXPECT_EQ (triple[1], 0x25);
    EXPECT_EQ (triple[2], 0x2E);

    SysexReader reader;
    unsigned short value = 0;
    // A second argument of 1 resets the decoder, which keeps state between calls. This has to
    // happen before the first byte of a stream.
    reader.sx_decode (&value, 1);
    juce::uint16 decoded = 0;

    for (auto byte : triple)
    {
        value = byte;

        // The value is replaced in place, and the result tells whether a whole byte is ready.
        // Three input bytes carry 16 bits, so two bytes come out, the high one first.
        if (reader.sx_decode (&value, 0))
            decoded = (juce::uint16) ((decoded << 8) | value);
    }

    EXPECT_EQ (decoded, 73 * 256 + 110);

    // decodeWord reads back every word encodeWord writes.
    for (int word = 0; word < 65536; ++word)
    {
        SysexDumps::encodeWord (word, triple);
        // ASSERT stops at the first mismatch, where EXPECT could report up to 65536 of them.
        ASSERT_EQ (SysexDumps::decodeWord (triple), word);
    }
}

TEST (SysexReaderPacking, EveryFieldLandsWhereTheMapPutsIt)
{
    auto reader = goldenRecordReader();
    reader.fillMemoryFromPreset();

    EXPECT_EQ (toHex (reader.sysexData), toHex (fromHex (goldenPresetDump)));
    // The formula had put 12 * 37 + 11 = 455 here. Packing writes the current format version into
    // the record as well as into word 25.
    EXPECT_EQ (reader.preset[12], 8);
    EXPECT_EQ (reader.packedPreset[25] & 0xFF, 8);
    EXPECT_EQ (wordSum (reader.packedPreset), 0);

    // The golden dump decodes to the same record, cut to each field's bits.
    SysexReader decoded;
    ASSERT_TRUE (decoded.fillPresetFromMemory (fromHex (goldenPresetDump)));
    // The slash and the dot were already replaced when the name was set, so the dump holds '#' and
    // '_'.
    EXPECT_EQ (decoded.getPresetName(), "Golden Preset#1_x");

    SysexReader::PACKED_PRESET repacked;
    SysexReader::PackPreset (&decoded.preset, &repacked);

    for (int w = 0; w < SysexReader::numPackedWords - 1; ++w)
    {
        // Words 28 to 157 belong to the sequence, which PackPreset is not given. The loop also
        // stops before the last word, because the checksum depends on those sequence words too.
        if (w < 28 || w > 157)
        {
            EXPECT_EQ (repacked[w], reader.packedPreset[w]) << "word " << w;
        }
    }
}

TEST (SysexReaderPacking, FieldsKeepOnlyTheirBits)
{
    // Version 8 is the current one, so no upgrade step interferes and only the field widths count.
    // Field 179 keeps eight bits, 300 - 256 = 44, and field 75 keeps three, 9 & 7 = 1. Field 182
    // reads 2 back as 1, where cutting it to one bit would give 0.
    auto unpacked = unpackedFromVersion (8, { { 179, 300 }, { 182, 2 }, { 75, 9 }, { 84, 33 }, { 100, 65535 } });
    EXPECT_EQ (unpacked[179], 44);
    EXPECT_EQ (unpacked[182], 1);
    EXPECT_EQ (unpacked[75], 1);
    EXPECT_EQ (unpacked[84], 1);
    EXPECT_EQ (unpacked[100], 65535);

    SysexReader::QL52_PRESET record;
    record[75] = 5;
    SysexReader::PACKED_PRESET packed;
    SysexReader::PackPreset (&record, &packed);
    // PackPreset changes the record it is given, so a caller that needs the original value has to
    // copy the record first.
    EXPECT_EQ (record[75], 4) << "pattern 5 is stored as 4, in the record too";
    EXPECT_EQ ((packed[16] >> 13) & 7, 4);
}

TEST (SysexReaderPacking, RandomRecordsSurviveTheRoundTrip)
{
    // The fixed seed makes each run use the same records, so a failing round number can be
    // reproduced.
    std::mt19937 random (52);

    for (int round = 0; round < 200; ++round)
    {
        SysexReader original;

        for (auto& field : original.preset.fields)
            field = (juce::uint16) random();

        original.preset[75] = (juce::uint16) (random() % 5);   // a stored 5 is the one value that packs as another

        // The ranges leave out what packing cannot keep: % 127 avoids note 127, which reads back
        // as 0, and % 64 * 2 gives only even velocities. Mod uses its full eight bits.
        for (auto& step : original.sequence.steps)
            step = { (juce::uint16) (random() % 127), (juce::uint16) (random() % 64 * 2), (juce::uint16) (random() % 127),
                     (juce::uint16) (random() % 256), (juce::uint8) (random() & 1), (juce::uint8) (random() & 1),
                     (juce::uint8) (random() & 1), (juce::uint8) (random() & 1) };

        // First steps come from 0 to 31 and last steps from 32 to 63, so the range is never
        // reversed.
        original.sequence.firstStep = (juce::uint16) (random() % 32);
        original.sequence.lastStep = (juce::uint16) (32 + random() % 32);
        original.fillMemoryFromPreset();

        SysexReader copy;
        ASSERT_TRUE (copy.fillPresetFromMemory (original.sysexData));
        // The dumps are compared, not the fields, because random 16-bit fields lose their surplus
        // bits in the first packing. A second packing of the decoded record must then give
        // identical bytes.
        copy.fillMemoryFromPreset();
        ASSERT_EQ (toHex (copy.sysexData), toHex (original.sysexData)) << "round " << round;

        for (int i = 0; i < SysexReader::numSteps; ++i)
            ASSERT_TRUE (copy.sequence.steps[i] == original.sequence.steps[i]) << "step " << i;
    }
}

TEST (SysexReaderPacking, UninterpretedWordsAreCarriedThrough)
{
    auto golden = fromHex (goldenPresetDump);
    auto* bytes = static_cast<juce::uint8*> (golden.getData());

    // Word 235 set to 0x1234; the checksum is never tested on reading.
    SysexDumps::encodeWord (0x1234, bytes + SysexDumps::headerSize + 235 * 3);

    SysexReader reader;
    // A new reader has 0 in this word, so the 0x1234 found later can only have come from the dump.
    EXPECT_EQ (reader.packedPreset[235], 0);
    ASSERT_TRUE (reader.fillPresetFromMemory (golden));
    // Packing writes over the words kept from the received dump and leaves unmapped ones as they
    // are. It also renews the checksum, which the changed word had made wrong.
    reader.fillMemoryFromPreset();
    EXPECT_EQ (reader.packedPreset[235], 0x1234);
    EXPECT_EQ (wordSum (reader.packedPreset), 0);
}

TEST (SysexReaderFormats, EachUpgradeStepOfOlderVersions)
{
    // One record as an older version would have stored it, with the fields to check after
    // unpacking. Expected values list only the fields that matter to the case.
    struct Case
    {
        const char* description;
        int version;
        // An initializer_list does not own its elements. They live as long as the array below
        // because that array is initialised directly with braces; moving the cases into a
        // std::vector would leave these lists dangling.
        std::initializer_list<std::pair<int, int>> fields;
        juce::uint16 word16;
        std::vector<std::pair<int, int>> expected;
    };

    // Upgrade steps run one after another, so an old record passes through the later ones too. In
    // the second case destination 88 first becomes 86 by the version 1 rule, and a later step then
    // clears it to 0 and changes field 79 from 6 to 1. The version 2 and 3 cases both end with
    // swing 8192, but only version 2 has its volume replaced.
    const Case cases[] =
    {
        { "v1 destinations lose 2 above 57 and 1 from 54", 1, { { 96, 60 }, { 97, 55 } }, 0, { { 96, 58 }, { 97, 54 } } },
        { "v1 destination 88 becomes 86, then PGM off with Mod1 dest 6", 1, { { 96, 88 }, { 79, 6 } }, 0, { { 96, 0 }, { 79, 1 } } },
        { "v2 gets full preset volume", 2, { { 169, 100 } }, 0, { { 169, 16383 }, { 170, 8192 } } },
        { "v3 keeps its volume and gets centred swing", 3, { { 169, 100 } }, 0, { { 169, 100 }, { 170, 8192 } } },
        { "v4 reads the keyboard octave from word 16", 4, { { 74, 1 } }, 3 << 10, { { 74, 3 } } },
        { "v4 LFO ranges follow their sync", 4, { { 43, 1 }, { 57, 2 }, { 45, 1 }, { 58, 2 } }, 0, { { 57, 1 }, { 58, 1 } } },
        { "v4 unsynced LFO range stays", 4, { { 43, 0 }, { 57, 2 } }, 0, { { 57, 2 } } },
        { "v5 new fields get their defaults", 5, { { 76, 6 }, { 77, 3 }, { 173, 9 }, { 179, 5 }, { 178, 0 } }, 0,
          { { 76, 0 }, { 77, 3 }, { 173, 0 }, { 179, 0 }, { 178, 1 }, { 183, 1 }, { 184, 1 }, { 182, 0 } } },
        { "v5 sequence pattern resets the arpeggiator", 5, { { 75, 4 }, { 24, 1 }, { 23, 1 }, { 78, 0 } }, 0,
          { { 24, 0 }, { 23, 0 }, { 78, 3 }, { 81, 1 } } },
        { "v6 glide fields shift down", 6, { { 69, 0 }, { 68, 2 }, { 53, 0 } }, 0, { { 69, 2 }, { 68, 1 }, { 53, 1 } } },
        { "v7 only becomes v8", 7, { { 69, 0 }, { 169, 5 } }, 0, { { 69, 0 }, { 169, 5 } } },
        { "v9 only becomes v8", 9, { { 169, 5 } }, 0, { { 169, 5 } } },
    };

    for (const auto& c : cases)
    {
        const auto unpacked = unpackedFromVersion (c.version, c.fields, c.word16);

        for (const auto& [field, value] : c.expected)
            EXPECT_EQ (unpacked[field], value) << c.description << ": field " << field;

        // Whatever version was stored, a higher one included, the unpacked record reports format
        // 8.
        EXPECT_EQ (unpacked[12], 8) << c.description;
    }

    struct Destination { unsigned short from, to; };

    // The inputs sit on both sides of the two limits: 53 stays, 54 to 57 lose 1, and from 58 on 2
    // is taken away. Pairs such as 57 and 58 both end at 56, so the conversion cannot be undone.
    for (auto d : { Destination { 53, 53 }, Destination { 54, 53 }, Destination { 57, 56 },
                    Destination { 58, 56 }, Destination { 93, 91 } })
    {
        // The conversion works in place through the pointer, so a copy keeps the original number
        // for the failure message.
        auto value = d.from;
        SysexReader::ConvertPGMDest (&value);
        EXPECT_EQ (value, d.to) << d.from;
    }
}

TEST (SysexReaderSequence, StepsRatchetAndSkipBitsInTheSequenceDump)
{
    SysexReader reader;
    fillGoldenSequence (reader.sequence);
    // Writes only the sequence words into the shared array but renews the checksum of the whole
    // record, which is tested below.
    reader.PackSequence (&reader.packedPreset);

    const auto dump = reader.createMemoryFromPackedSequence();
    // 23 header bytes, 130 words of three bytes for words 28 to 157, and the end byte make 414.
    EXPECT_EQ (dump.getSize(), 414u);
    EXPECT_EQ (toHex (dump), toHex (fromHex (goldenSequenceDump)));
    EXPECT_EQ (wordSum (reader.packedPreset), 0);

    SysexReader received;
    // The playing position is not part of the dump. It must survive reception when it lies inside
    // the new range, and 10 is between 5 and 50.
    received.sequence.currentStep = 10;
    ASSERT_TRUE (received.fillPackedSequenceFromMemory (fromHex (goldenSequenceDump)));
    EXPECT_EQ (received.sequence.firstStep, 5);
    EXPECT_EQ (received.sequence.lastStep, 50);
    EXPECT_EQ (received.sequence.currentStep, 10);

    for (int i = 0; i < SysexReader::numSteps; ++i)
        EXPECT_TRUE (received.sequence.steps[i] == reader.sequence.steps[i]) << "step " << i;

    // A current step outside the received range moves to the last step.
    SysexReader outside;
    outside.sequence.currentStep = 2;
    ASSERT_TRUE (outside.fillPackedSequenceFromMemory (fromHex (goldenSequenceDump)));
    EXPECT_EQ (outside.sequence.currentStep, 50);
}

TEST (SysexReaderSequence, LimitsOfTheStepFields)
{
    SysexReader reader;
    EXPECT_EQ (reader.sequence.lastStep, 63);
    reader.PackSequence (&reader.packedPreset);
    // Word 156 holds the first step in its low six bits and the last step from bit 6 up. Steps 0
    // and 63 give 4032; the golden range of 5 to 50 gives 50 * 64 + 5 = 3205.
    EXPECT_EQ (reader.packedPreset[156], 63 << 6);

    reader.sequence.steps[0].vel = 127;
    reader.sequence.steps[1].vel = 1;
    reader.sequence.steps[2].note = 127;
    reader.sequence.steps[2].note2 = 127;
    reader.PackSequence (&reader.packedPreset);
    // Velocity is stored halved in six bits, so 127 becomes 63 and comes back as 126, while 1
    // becomes 0.
    EXPECT_EQ ((reader.packedPreset[28] >> 8) & 0x3F, 63);

    reader.packedPreset[156] = (juce::uint16) (reader.packedPreset[156] | 0xC000);
    // UnpackSequence chooses the bit layout by the version in word 25, so it has to be set before
    // the call.
    reader.packedPreset[25] = 8;
    reader.sequence.currentStep = 30;
    reader.UnpackSequence (&reader.packedPreset);
    EXPECT_EQ (reader.sequence.steps[0].vel, 126);
    EXPECT_EQ (reader.sequence.steps[1].vel, 0);
    EXPECT_EQ (reader.sequence.steps[2].note, 0);
    EXPECT_EQ (reader.sequence.steps[2].note2, 0);
    EXPECT_EQ (reader.sequence.flagBit14, 1);
    EXPECT_EQ (reader.sequence.flagBit15, 1);
    EXPECT_EQ (reader.sequence.currentStep, 30);

    reader.PackSequence (&reader.packedPreset);
    EXPECT_EQ (reader.packedPreset[156] & 0xC000, 0) << "the two flags are not written back";
}

TEST (SysexReaderSequence, OlderLayoutOfFormatFive)
{
    SysexReader reader;
    // Selects the older layout, in which mod takes bits 9 to 15 and the last step sits in the high
    // byte of word 156.
    reader.packedPreset[25] = 5;
    reader.packedPreset[28] = 0x80 | 60;                                  // ratchet bit set, note 60
    reader.packedPreset[92] = (juce::uint16) ((63 << 9) | 0x80 | 62);     // mod 63 in bits 9..15, skip bit set
    reader.packedPreset[156] = (juce::uint16) ((40 << 8) | 7);
    reader.UnpackSequence (&reader.packedPreset);

    // The seven stored mod bits are raised by 128: 63 + 128 = 191. A stored 0 therefore reads as
    // 128, as step 5 shows at the end.
    EXPECT_EQ (reader.sequence.steps[0].mod, 191);
    EXPECT_EQ (reader.sequence.steps[0].skip, 0);
    EXPECT_EQ (reader.sequence.steps[0].ratchet, 0);
    EXPECT_EQ (reader.sequence.steps[0].note, 60);
    // Unpacking clears the old ratchet bit in the packed word itself, not just in the step, so the
    // array passed in is changed.
    EXPECT_EQ (reader.packedPreset[28] & 0x80, 0);
    // The 7 in the low byte of word 156 is not taken as a first step in this format.
    EXPECT_EQ (reader.sequence.firstStep, 0);
    EXPECT_EQ (reader.sequence.lastStep, 40);
    EXPECT_EQ (reader.sequence.steps[5].mod, 128);
}

TEST (SysexReaderGlobals, WordsOfTheGlobalsDump)
{
    const auto dump = globalsDump();
    // 23 header bytes, 268 words of three bytes and the end byte make 828.
    ASSERT_EQ (dump.getSize(), 828u);

    SysexReader reader;
    const auto presetBefore = reader.preset;
    ASSERT_TRUE (reader.fillGlobalsFromMemory (dump));

    for (int k = 0; k < SysexReader::numGlobalWords; ++k)
        EXPECT_EQ (reader.globals[k], k * 61 + 3) << k;

    // Globals have their own array; reading them must not disturb the preset being edited.
    EXPECT_EQ (std::memcmp (presetBefore.fields, reader.preset.fields, sizeof (presetBefore.fields)), 0);
}

TEST (SysexReaderInput, MalformedDumpsChangeNothing)
{
    const auto golden = fromHex (goldenPresetDump);

    // Returns a changed copy, so each case differs from the valid dump in a single byte and the
    // golden block stays intact for the others.
    auto withByte = [&golden] (size_t index, juce::uint8 value)
    {
        auto copy = golden;
        static_cast<juce::uint8*> (copy.getData())[index] = value;
        return copy;
    };

    auto longer = golden;
    // The extra byte is another end byte, so start and end still look right and only the length is
    // wrong.
    longer.append ("\xF7", 1);

    struct Case { const char* description; juce::MemoryBlock dump; };

    const Case cases[] =
    {
        { "empty", {} },
        { "short", juce::MemoryBlock (golden.getData(), 755) },
        { "truncated body", juce::MemoryBlock (golden.getData(), 300) },
        { "long", longer },
        { "no end byte", withByte (755, 0x00) },
        { "no start byte", withByte (0, 0x00) },
        { "foreign maker", withByte (1, 0x05) },
        { "foreign model", withByte (2, 0x0D) },
        { "byte above 0x7F in the body", withByte (400, 0x81) },
        { "a stray start byte in the body", withByte (400, 0xF0) },
    };

    for (const auto& c : cases)
    {
        SysexReader reader;
        reader.setPresetName ("Untouched");
        // Taken after the name is set, so the check shows that a refused dump leaves both the
        // decoded name and the stored bytes alone.
        const auto before = toHex (reader.sysexData);

        EXPECT_FALSE (reader.fillPresetFromMemory (c.dump)) << c.description;
        EXPECT_FALSE (reader.fillPackedSequenceFromMemory (c.dump)) << c.description;
        EXPECT_FALSE (reader.fillGlobalsFromMemory (c.dump)) << c.description;
        EXPECT_EQ (reader.getPresetName(), "Untouched") << c.description;
        EXPECT_EQ (toHex (reader.sysexData), before) << c.description;
    }

    // Each decoder takes only its own dump size.
    SysexReader reader;
    EXPECT_FALSE (reader.fillPresetFromMemory (globalsDump()));
    EXPECT_FALSE (reader.fillPackedSequenceFromMemory (golden));
    EXPECT_FALSE (reader.fillGlobalsFromMemory (golden));
}

TEST (SysexReaderNames, NameAndCategoryRules)
{
    // A character is cut to its low byte and kept only if that is printable ASCII, 32 to 126.
    // U+0141 thus becomes 0x41, 'A', while U+010A becomes a line feed and is dropped.
    struct Case { juce::String given, stored; };

    // The literal for "Aead" is split in two because a hex escape takes in all hex digits that
    // follow, and "ead" would be read as part of it.
    const Case cases[] =
    {
        { "Init Preset", "Init Preset" },
        { "A/B.C", "A#B_C" },
        { "Thirty characters long, cut off here", "Thirty characters long, " },
        { "Trailing   ", "Trailing" },
        { "  Leading", "  Leading" },
        { juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 Bass")), "Caf Bass" },                 // U+00E9 is dropped
        { juce::String (juce::CharPointer_UTF8 ("\xc5\x81" "ead")), "Aead" },                       // U+0141 keeps its low byte
        { juce::String ("Tab\tNew\nLine"), "TabNewLine" },                                           // control characters are dropped
        { juce::String ("Del") + juce::String::charToString (0x7F) + "ete", "Delete" },
        { juce::String::charToString (0x10A) + "x", "x" },                                           // low byte 0x0A
    };

    for (const auto& c : cases)
    {
        SysexReader reader;
        reader.setPresetName (c.given);
        // Names are padded with blanks to 24 characters, so trailing blanks cannot be told from
        // padding and are trimmed on reading. Leading blanks are kept.
        EXPECT_EQ (reader.getPresetName(), c.stored.trimEnd()) << c.given;
    }

    EXPECT_EQ (DrelConverters::createLegalPresetName ("My/Bank.v2"), "My#Bank_v2");
    EXPECT_EQ (DrelConverters::convertStringToAscii (juce::String::charToString (0x100) + "ok"), "ok");

    // Bytes 0 and 128..255 in a received name are left out.
    SysexReader reader;
    reader.setPresetName ("Name");
    // The fields are written directly because setPresetName would drop such bytes. The low byte is
    // the first character, so the sequence is 'N', 0xC3, 0, 'e', followed by blanks.
    reader.preset[0] = (juce::uint16) ('N' | (0xC3 << 8));
    reader.preset[1] = (juce::uint16) ('e' << 8);
    EXPECT_EQ (reader.getPresetName(), "Ne");

    // Categories run from 0 to 21; a number above that reads back as 0.
    reader.setPresetCategory (22);
    EXPECT_EQ (reader.getPresetCategory(), 0);
    reader.setPresetCategory (21);
    EXPECT_EQ (reader.getPresetCategory(), 21);

    SysexReader empty;
    EXPECT_EQ (empty.getPresetName(), "");
    EXPECT_EQ (empty.sysexData.getSize(), 756u);
    EXPECT_EQ (empty.preset[0], 0x2020) << "an empty name is 24 blanks";
}

// A listing takes name and category from the first bytes of each file; they must be what
// the whole reader makes of the same dump, whatever the name's bytes and the stored category.
TEST (SysexReaderNames, ASummaryFromTheFirstBytesIsWhatTheWholeDumpGives)
{
    using namespace std::string_literals;
    // The name is a std::string built with the s suffix where it contains zeros, because
    // conversion from a plain literal would stop at the first one.
    struct Case { std::string nameBytes; int storedCategory; const char* name; int category; };
    const Case cases[] = {
        { "Init Preset", 0, "Init Preset", 0 },
        { "Bass/One.two", 5, "Bass#One_two", 5 },
        { "  Leading and trailing  ", 21, "  Leading and trailing", 21 },
        { "Cut\0In\0The\0Middle"s, 22, "CutInTheMiddle", 0 },
        { "\x7f\x80\xc3\xa9\xff\x1f High bytes", 30, " High bytes", 0 },
        { std::string (24, '\0'), 255, "", 0 },
        { "Twenty-four characters!!", 17, "Twenty-four characters!!", 17 },
        { "Trailing zeros\0\0\0\0"s, 3, "Trailing zeros", 3 },
    };

    // Returns an AssertionResult so that a failure prints both names and categories. The dump must
    // decode first, since summaryOf takes a bare pointer and gets no length to check.
    const auto wholeReaderAgrees = [] (const juce::MemoryBlock& dump) -> ::testing::AssertionResult
    {
        SysexReader whole;

        if (! whole.fillPresetFromMemory (dump))
            return ::testing::AssertionFailure() << "not a dump";

        const auto summary = SysexReader::summaryOf (static_cast<const juce::uint8*> (dump.getData()));

        if (summary.name != whole.getPresetName() || summary.category != whole.getPresetCategory())
            return ::testing::AssertionFailure() << "summary \"" << summary.name << "\" " << summary.category
                                                 << ", reader \"" << whole.getPresetName() << "\" " << whole.getPresetCategory();

        return ::testing::AssertionSuccess();
    };

    for (const auto& c : cases)
    {
        SysexReader made;
        auto name = c.nameBytes;
        // Pads or cuts to exactly 24 bytes, so the loop below can read pairs without a bounds
        // check. It casts each byte to uint8 because plain char may be signed, and 0xC3 would
        // otherwise spread set bits over its neighbour.
        name.resize (SysexReader::nameLength, ' ');

        // A name field holds two characters, the first in its low byte.
        for (int k = 0; k < SysexReader::nameLength / 2; ++k)
            made.preset[k] = (juce::uint16) ((juce::uint8) name[(size_t) (2 * k)] | ((juce::uint8) name[(size_t) (2 * k + 1)] << 8));

        made.setPresetCategory (c.storedCategory);
        // The summary reads the dump, not the record, so the fields have to be packed before the
        // comparison.
        made.fillMemoryFromPreset();
        EXPECT_TRUE (wholeReaderAgrees (made.sysexData)) << c.name;

        const auto summary = SysexReader::summaryOf (static_cast<const juce::uint8*> (made.sysexData.getData()));
        EXPECT_EQ (summary.name, c.name);
        EXPECT_EQ (summary.category, c.category) << c.name;
    }

    // Any well-formed dump at all, the header's free bytes included.
    std::mt19937 random (756);

    for (int round = 0; round < 2000; ++round)
    {
        juce::MemoryBlock dump ((size_t) SysexDumps::presetDumpSize);
        auto* bytes = static_cast<juce::uint8*> (dump.getData());

        // Random bytes are cut to seven bits because a body byte above 0x7F makes the reader
        // refuse the dump. The start and end bytes are put in afterwards, or this loop would
        // overwrite them.
        for (size_t i = 0; i < dump.getSize(); ++i)
            bytes[i] = (juce::uint8) (random() & 0x7F);

        const juce::uint8 start[] = { 0xF0, 0x04, 0x0C };
        std::memcpy (bytes, start, sizeof (start));
        bytes[dump.getSize() - 1] = 0xF7;
        ASSERT_TRUE (wholeReaderAgrees (dump)) << "round " << round;
    }
}

TEST (SysexReaderFiles, WritesAndReadsPresetFiles)
{
    TemporaryHome home;
    const auto target = home.getFolder().getChildFile ("Golden.syx");

    auto reader = goldenRecordReader();
    ASSERT_TRUE (reader.writePresetToFile (target));
    EXPECT_EQ (reader.getFile(), target);
    EXPECT_EQ (target.getSize(), 756);

    juce::MemoryBlock written;
    ASSERT_TRUE (target.loadFileAsData (written));
    EXPECT_EQ (toHex (written), toHex (fromHex (goldenPresetDump)));

    SysexReader loaded (target);
    EXPECT_EQ (loaded.getPresetName(), "Golden Preset#1_x");
    EXPECT_EQ (loaded.getFile(), target);

    // Files that are no presets leave the reader empty.
    const auto missing = home.getFolder().getChildFile ("Missing.syx");
    const auto small = home.getFolder().getChildFile ("Small.syx");
    // Writes only the first 700 of the 756 bytes, so the file starts like a preset but is too
    // short.
    ASSERT_TRUE (small.replaceWithData (written.getData(), 700));

    for (const auto& notAPreset : { missing, small })
    {
        SysexReader empty (notAPreset);
        EXPECT_EQ (empty.getPresetName(), "") << notAPreset.getFileName();
        // A reader made from an unusable file has no dump at all, unlike a default one, which
        // already holds 756 bytes. Callers can tell the two apart by this size.
        EXPECT_EQ (empty.sysexData.getSize(), 0u);
        EXPECT_EQ (empty.preset[13], 0);
    }
}

TEST (SysexReaderFiles, AFailedWriteKeepsTheOldFile)
{
    TemporaryHome home;
    // The folder is locked, not the file. The old file itself stays writable, so a plain overwrite
    // would succeed; the write fails because it needs to create or rename something in the folder.
    const auto folder = home.getFolder().getChildFile ("locked");
    const auto target = folder.getChildFile ("Old.syx");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (target.replaceWithText ("the old preset"));

    // Root ignores permission bits, so there the folder is locked with the immutable flag.
    const bool asRoot = geteuid() == 0;
    // Returns true when the lock state was changed. The path is quoted for the shell, and error
    // output is discarded because a failure only leads to a skipped test.
    const auto lock = [&] (bool locked)
    {
        if (asRoot)
            return std::system ((juce::String ("chattr ") + (locked ? "+i " : "-i ") + folder.getFullPathName().quoted()
                                 + " 2>/dev/null").toRawUTF8()) == 0;

        return folder.setReadOnly (locked);
    };

    if (! lock (true))
        GTEST_SKIP() << "this file system cannot lock a folder";

    auto reader = goldenRecordReader();
    const bool written = reader.writePresetToFile (target);
    // Unlocks before the checks, so the folder can be removed with the temporary home whatever
    // they find. An early return between locking and this line would leave it locked.
    lock (false);

    EXPECT_FALSE (written);
    EXPECT_EQ (target.loadFileAsString(), "the old preset");
}
