/*
 * Pins the sequence file format from both sides, then the randomizer that alters a sequence in
 * memory. A sample sequence and matching settings are turned into bytes and compared with a
 * committed file, and the same bytes are parsed back. Hand-built XML then goes through the parser
 * to show what it tolerates, what it pulls into range and what it refuses with an empty result.
 * Step numbers count from 1 in the file and its settings but from 0 in the sequence, so many
 * expectations differ by one between the two.
 */
#include <gtest/gtest.h>
#include "SequenceFile.h"
#include "SequenceRandomizer.h"

namespace
{
    /** A sequence that uses every field, with a value the packing would narrow kept apart. */
    SysexReader::CArpeg sampleSequence()
    {
        SysexReader::CArpeg sequence;

        // The differing moduli keep the flags from running in step, so a writer that swapped two
        // of them would change the output. Step 63, for example, gets note 99, note2 60 + 3 = 63,
        // vel 126, mod 252, rest and skip set, tie and ratchet clear. The largest vel and mod, 126
        // and 252, stay within the 127 and 255 the parser allows, so reading back changes nothing.
        for (int i = 0; i < SysexReader::numSteps; ++i)
        {
            auto& step = sequence.steps[i];
            step.note = (juce::uint16) (36 + i);
            step.note2 = (juce::uint16) (60 + i % 12);
            step.vel = (juce::uint16) (2 * i);
            step.mod = (juce::uint16) (i * 4);
            step.rest = (juce::uint8) (i % 3 == 0);
            step.tie = (juce::uint8) (i % 5 == 0);
            sequence.SetSkipBit ((unsigned short) i, i % 7 == 0);
            sequence.SetRatchetBit ((unsigned short) i, i % 2 == 0);
        }

        // Counted from 0: these are the steps 5 and 12 of sampleSettings(), and the two must be
        // changed together.
        sequence.firstStep = 4;
        sequence.lastStep = 11;
        return sequence;
    }

    SequenceFile::Settings sampleSettings()
    {
        // In order: ratchet count, first step, last step, modulation destination, amount and the
        // mod-only flag. The destination ends in a blank on purpose, which must survive writing
        // and reading.
        return { 3, 5, 12, "Mod1 Pitch Dest ", 8192, true };
    }

    juce::File golden()
    {
        return juce::File (QLN52_TEST_SOURCE_DIR).getChildFile ("model/SequenceFileGolden.seq");
    }

    juce::String stepsAsText (int count, const juce::String& firstName = "0")
    {
        juce::String text;

        // Notes rise from 40, so a step's note tells which child it came from. Only the first
        // element's name can be replaced; the others stay named by their index.
        for (int i = 0; i < count; ++i)
            text << "<" << (i == 0 ? firstName : juce::String (i)) << " note=\"" << (40 + i) << "\" vel=\"9\" SkipBit=\"1\"/>";

        return text;
    }
}

TEST (SequenceFile, WritesTheCommittedGoldenFileByteForByte)
{
    juce::MemoryBlock expected;
    ASSERT_TRUE (golden().loadFileAsData (expected));
    EXPECT_TRUE (SequenceFile::toBytes (sampleSettings(), sampleSequence()) == expected);

    // These checks look at the golden file itself, so one regenerated from a changed writer still
    // has to show this header, these names and these values.
    const auto text = expected.toString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE (text.contains ("<QLN_52_SEQUENCE version=\"1.1.0\" p_Ratchet_Count=\"3\" firstStep=\"5\""));
    EXPECT_TRUE (text.contains ("p_Seq_Mod_Dest=\"Mod1 Pitch Dest \""));
    EXPECT_TRUE (text.contains ("<63 note=\"99\" note2=\"63\" vel=\"126\" mod=\"252\" rest=\"1\" tie=\"0\" SkipBit=\"1\""));
    EXPECT_TRUE (text.contains ("p_Seq_Mod_Amt=\"8192\" p_Seq_ModOnly=\"1\""));
}

TEST (SequenceFile, ReadingWhatWasWrittenGivesItBack)
{
    const auto contents = SequenceFile::parse (SequenceFile::toBytes (sampleSettings(), sampleSequence()).toString());
    ASSERT_TRUE (contents.has_value());

    const auto expected = sampleSequence();
    EXPECT_TRUE (std::equal (std::begin (expected.steps), std::end (expected.steps), std::begin (contents->sequence.steps)));
    EXPECT_EQ (contents->sequence.firstStep, 4);
    EXPECT_EQ (contents->sequence.lastStep, 11);
    EXPECT_EQ (contents->settings.ratchetCount, 3);
    EXPECT_EQ (contents->settings.modDestination, "Mod1 Pitch Dest ");
    EXPECT_EQ (contents->settings.modAmount, 8192);
    EXPECT_TRUE (contents->settings.modOnly);
}

TEST (SequenceFile, ToleratesShortFilesOtherNamesAndVersions)
{
    struct Case { const char* what; juce::String text; };
    // With the first child named 5, a parser that went by name would leave step 0 empty; by
    // position it gets note 40. No case gives firstStep or lastStep, so the whole range 1 to 64 is
    // expected.
    const Case cases[] = {
        { "ten steps",        "<QLN_52_SEQUENCE version=\"1.1.0\">" + stepsAsText (10) + "</QLN_52_SEQUENCE>" },
        { "first child 5",    "<QLN_52_SEQUENCE>" + stepsAsText (10, "5") + "</QLN_52_SEQUENCE>" },
        { "other root",       "<SOMETHING_ELSE>" + stepsAsText (10) + "</SOMETHING_ELSE>" },
        { "version 9.9",      "<?xml version=\"1.0\"?><QLN_52_SEQUENCE version=\"9.9\">" + stepsAsText (10) + "</QLN_52_SEQUENCE>" },
    };

    for (const auto& c : cases)
    {
        const auto contents = SequenceFile::parse (c.text);
        ASSERT_TRUE (contents.has_value()) << c.what;
        EXPECT_EQ (contents->sequence.steps[0].note, 40) << c.what << ": children are taken by position";
        EXPECT_EQ (contents->sequence.steps[9].note, 49) << c.what;
        EXPECT_EQ (contents->sequence.steps[0].vel, 9) << c.what;
        EXPECT_TRUE (contents->sequence.GetSkipBit (9)) << c.what;
        EXPECT_TRUE (contents->sequence.steps[10] == SequenceStep()) << c.what << ": missing steps are zero";
        EXPECT_EQ (contents->settings.firstStep, 1) << c.what;
        EXPECT_EQ (contents->settings.lastStep, 64) << c.what;
    }
}

TEST (SequenceFile, KeepsWhatItReadsWithinTheRangesEveryoneShares)
{
    struct Case { const char* root; const char* step; int first, last, ratchet, amount, note, note2, vel, mod, rest; };
    // Values are clamped, not rejected: note 300 becomes 127, and a last step of 3 before a first
    // step of 20 is raised to 20 rather than swapped. The note2 value is 2^32 + 60, which would
    // pass as 60 if it were cut to 32 bits, so 127 shows it is clamped at its full size. A count
    // of "3.0" reads as 3.
    const Case cases[] = {
        { "firstStep=\"0\" lastStep=\"70\"",        "note=\"300\"",        1, 64, 0, 0,     127, 0, 0, 0, 0 },
        { "firstStep=\"20\" lastStep=\"3\"",        "note=\"-5\" vel=\"200\"", 20, 20, 0, 0, 0, 0, 127, 0, 0 },
        { "lastStep=\"12\" p_Ratchet_Count=\"9\"",  "mod=\"999\" rest=\"7\"",  1, 12, 7, 0, 0, 0, 0, 255, 1 },
        { "p_Seq_Mod_Amt=\"99999\" firstStep=\"x\"", "note2=\"4294967356\"",   1, 64, 0, 16383, 0, 127, 0, 0, 0 },
        { "p_Seq_Mod_Amt=\"-3\" p_Ratchet_Count=\"3.0\"", "note=\"60\" vel=\"64\"", 1, 64, 3, 0, 60, 0, 64, 0, 0 },
    };

    for (const auto& c : cases)
    {
        const auto text = juce::String ("<QLN_52_SEQUENCE ") + c.root + "><0 " + c.step + "/></QLN_52_SEQUENCE>";
        const auto contents = SequenceFile::parse (text);
        ASSERT_TRUE (contents.has_value()) << text;
        const auto& step = contents->sequence.steps[0];
        EXPECT_EQ (contents->settings.firstStep, c.first) << text;
        EXPECT_EQ (contents->settings.lastStep, c.last) << text;
        EXPECT_EQ (contents->sequence.firstStep, c.first - 1) << text;
        EXPECT_EQ (contents->sequence.lastStep, c.last - 1) << text;
        EXPECT_EQ (contents->settings.ratchetCount, c.ratchet) << text;
        EXPECT_EQ (contents->settings.modAmount, c.amount) << text;
        EXPECT_EQ (step.note, c.note) << text;
        EXPECT_EQ (step.note2, c.note2) << text;
        EXPECT_EQ (step.vel, c.vel) << text;
        EXPECT_EQ (step.mod, c.mod) << text;
        EXPECT_EQ (step.rest, c.rest) << text;
    }
}

// The number was read through a pointer into a trimmed copy already freed: any value with a
// leading blank, as hand-edited files have, read freed memory.
TEST (SequenceFile, ValuesWithLeadingBlanksAreRead)
{
    const auto contents = SequenceFile::parse ("<QLN_52_SEQUENCE firstStep=\" 3\" lastStep=\"\t 12\" p_Seq_Mod_Amt=\"  -7\">"
                                               "<0 note=\" 60\" vel=\"  +100\" rest=\" 1\"/></QLN_52_SEQUENCE>");
    ASSERT_TRUE (contents.has_value());
    EXPECT_EQ (contents->settings.firstStep, 3);
    EXPECT_EQ (contents->settings.lastStep, 12);
    // The -7 lies below the range of the amount, so 0 is the clamped value.
    EXPECT_EQ (contents->settings.modAmount, 0);
    EXPECT_EQ (contents->sequence.steps[0].note, 60);
    EXPECT_EQ (contents->sequence.steps[0].vel, 100);
    EXPECT_EQ (contents->sequence.steps[0].rest, 1);
}

TEST (SequenceFile, RefusesWhatIsNoSequenceFile)
{
    // Beyond empty, plain and badly nested text, document type and entity declarations are refused
    // in upper or lower case, and even after the root element has closed.
    const juce::String refused[] = {
        "",
        "not xml at all",
        "<QLN_52_SEQUENCE><0 note=\"1\"></QLN_52_SEQUENCE>",
        "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaa\">]><QLN_52_SEQUENCE p_Seq_Mod_Dest=\"&a;\"/>",
        "<!doctype x SYSTEM \"file:///etc/passwd\"><QLN_52_SEQUENCE/>",
        "<QLN_52_SEQUENCE/><!ENTITY b \"b\">",
    };

    for (const auto& text : refused)
        EXPECT_FALSE (SequenceFile::parse (text).has_value()) << text;

    const auto folder = juce::File::createTempFile ("qln52-seq");
    ASSERT_TRUE (folder.createDirectory());
    const auto large = folder.getChildFile ("large.seq");
    const auto body = stepsAsText (64);
    juce::String text = "<QLN_52_SEQUENCE>";

    // The text is plain ASCII, so its length in characters is its size in bytes, and the loop
    // stops just past the cap.
    while (text.length() <= SequenceFile::maximumSize)
        text << "<!-- padding -->" << body;

    ASSERT_TRUE (large.replaceWithText (text + "</QLN_52_SEQUENCE>"));
    EXPECT_FALSE (SequenceFile::read (large).has_value()) << "a file over 1 MiB";
    EXPECT_FALSE (SequenceFile::read (folder.getChildFile ("missing.seq")).has_value());
    folder.deleteRecursively();
}

TEST (SequenceRandomizer, ChangesOnlyThePlayedStepsWithinTheirBounds)
{
    struct Case { int note; int lowest, highest; };
    // A new note lies from 12 below to 11 above the old one, cut to 0..127: 5 gives -7..16, so
    // 0..16, and 125 gives 113..136, so 113..127.
    const Case cases[] = { { 0, 0, 11 }, { 5, 0, 16 }, { 125, 113, 127 }, { 127, 115, 127 } };

    // The result is random, so a bound that is off by one shows only in some rounds; hence the
    // many repeats.
    for (const auto& c : cases)
        for (int round = 0; round < 200; ++round)
        {
            SysexReader::CArpeg sequence;

            // Both notes start equal, so one pair of bounds serves for the two.
            for (auto& step : sequence.steps)
                step.note = step.note2 = (juce::uint16) c.note;

            sequence.SetSkipBit (2, true);
            // First and last are both included and count from 0: only step 2 may change, and its
            // neighbours 1 and 3 are checked below.
            SequenceRandomizer::randomize (sequence, 2, 2);

            const auto& step = sequence.steps[2];
            ASSERT_GE ((int) step.note, c.lowest) << c.note;
            ASSERT_LE ((int) step.note, c.highest) << c.note;
            ASSERT_GE ((int) step.note2, c.lowest) << c.note;
            ASSERT_LE ((int) step.note2, c.highest) << c.note;
            ASSERT_LT ((int) step.vel, 128);
            ASSERT_LT ((int) step.mod, 128);
            ASSERT_TRUE (sequence.GetSkipBit (2)) << "skip is kept";
            ASSERT_EQ (sequence.steps[1].note, c.note) << "steps outside first..last stay";
            ASSERT_EQ (sequence.steps[3].note, c.note);
        }
}
