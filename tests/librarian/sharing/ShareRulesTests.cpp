/*
 * Checks the steps of sharing presets by mail with plain inputs and expected results, without
 * contacting a server: address checks, upload names, the encoded request text, temporary copies
 * and the default service settings. The first tests walk tables of cases and print the failing
 * input, so one bad row doesn't hide the others. The copy tests work on real files and feed in a
 * fixed series of numbers, which makes the resulting upload names predictable.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include "ShareAddressCheck.h"
#include "ShareCopies.h"
#include "ShareFileName.h"
#include "ShareQuery.h"
#include "ShareServiceConfig.h"
#include "TemporaryFolder.h"

TEST (ShareAddressCheck, ReportsTheFirstFailedCheckInOrder)
{
    const auto sender = ShareAddressCheck::senderProblem, recipient = ShareAddressCheck::recipientProblem;
    struct Case { const char* sender; const char* recipient; const char* problem; };
    const Case cases[] = {
        { "",              "",              sender },
        { "",              "no-at-sign",    sender },      // both empty checks come first
        { "no-at-sign",    "",              recipient },
        { "a@b.c",         "",              recipient },
        { "no-at-sign",    "x@y.z",         sender },
        { "x@y.z",         "no-at-sign",    recipient },
        { "@b.c",          "x@y.z",         sender },      // the at sign first
        { "a@.c",          "x@y.z",         sender },      // the last dot right after the at sign
        { "a@bc",          "x@y.z",         sender },      // no dot after the at sign
        { "a.b@cd",        "x@y.z",         sender },      // the only dot before the at sign
        { "a@b.c.",        "x@y.z",         sender },      // ends with a dot
        { "x@y.z",         "a@b.",          recipient },
        { "a@b.c",         "x@y.z",         "" },          // one character in each place is enough
        { "sam.k@mail.example.org", "r@x.io", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ShareAddressCheck::firstProblem (c.sender, c.recipient), juce::String (c.problem))
            << "'" << c.sender << "', '" << c.recipient << "'";
}

TEST (ShareFileName, MakesTheUploadNameFromThePresetNameAndTheNumber)
{
    struct Case { const char* preset; int number; const char* name; };
    // The number goes between the stem and the extension, after an underscore. A run of replaced
    // characters leaves a single underscore, as ") #" does in the Sweep row, but a dropped
    // non-ASCII letter leaves none. A stem with no characters left still gives a usable name,
    // "_9.syx". The prefix is joined straight to a leading digit, so "80s" becomes
    // "Quillatern_5280s".
    const Case cases[] = {
        { "Big Bass 2.syx",         42,    "Big_Bass_2_42.syx" },
        { "80s Lead.syx",           7,     "Quillatern_5280s_Lead_7.syx" },
        { "Deep Pad.old.syx",       0,     "Deep_Pad_old_0.syx" },
        { "Sweep (v2) #1+.syx",     16383, "Sweep_v2_1_16383.syx" },
        { "\xc3\xa9t\xc3\xa9.syx",  5,     "t_5.syx" },
        { "\xc3\xa9\xc3\xa8.syx",   9,     "_9.syx" },                    // only non-ASCII letters
        { "Lead.SYX",               3,     "Lead_3.SYX" },                // the extension unchanged
        { "_9 Keys.syx",            1,     "_9_Keys_1.syx" },             // not a digit first
    };

    for (const auto& c : cases)
        EXPECT_EQ (ShareFileName::make (juce::File ("/library").getChildFile (juce::String::fromUTF8 (c.preset)), c.number),
                   juce::String (c.name)) << c.preset;

    // The limit of 128 covers the stem alone; the underscore, number and extension come on top.
    const auto longName = juce::String::repeatedString ("a", 200) + ".syx";
    EXPECT_EQ (ShareFileName::make (juce::File ("/library").getChildFile (longName), 1),
               juce::String::repeatedString ("a", 128) + "_1.syx");
    // Cut to 128 first, then the prefix goes in front.
    const auto digits = juce::String::repeatedString ("1", 130) + ".syx";
    // 130 digits are cut to 128 and the 13 characters of the prefix are then added, so a stem can
    // reach 141 characters.
    EXPECT_EQ (ShareFileName::stemOf (juce::File ("/library").getChildFile (digits)),
               "Quillatern_52" + juce::String::repeatedString ("1", 128));
}

TEST (ShareFileName, TheNumberStaysBelow16384LessTheClocksSeconds)
{
    // The bound is exclusive and falls by one for each second: at 59 it is 16384 - 59 = 16325, so
    // the highest number is 16324.
    EXPECT_EQ (ShareFileName::numberBound (0), 16384);
    EXPECT_EQ (ShareFileName::numberBound (1), 16383);
    EXPECT_EQ (ShareFileName::numberBound (59), 16325);

    // A fixed seed repeats the same random sequence on every run.
    juce::Random random (1234);

    for (int draw = 0; draw < 2000; ++draw)
    {
        const auto number = ShareFileName::drawNumber (random);
        ASSERT_GE (number, 0);
        // The loop sets no seconds, so it compares with the widest bound, the one for 0. ASSERT
        // ends the test at the first bad draw instead of reporting up to 2000.
        ASSERT_LT (number, 16384);
    }
}

TEST (ShareQuery, EncodesEveryByteButLettersDigitsAndAFewMarks)
{
    struct Case { const char* text; const char* encoded; };
    // Encoding goes by UTF-8 byte, not by character, so one u-umlaut gives two escapes, with
    // upper-case hex digits. A space becomes %20 and a real plus %2B, so the two can't be
    // confused.
    const Case cases[] = {
        { "a b",                  "a%20b" },
        { "\xc3\xbc",             "%C3%BC" },
        { "~",                    "%7E" },
        { "*!'()",                "*!'()" },
        { "files[]",              "files%5B%5D" },
        { "_-.",                  "_-." },
        { "sam+x@mail.org",       "sam%2Bx%40mail.org" },
        { "Hi,\n\nEnjoy !",       "Hi%2C%0A%0AEnjoy%20!" },
        { "a&b=c/d?e#f%",         "a%26b%3Dc%2Fd%3Fe%23f%25" },
        { "AZaz09",               "AZaz09" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ShareQuery::encode (juce::String::fromUTF8 (c.text)), juce::String (c.encoded)) << c.text;
}

TEST (ShareQuery, NamesEveryUploadInOrderAndLeavesOutAnEmptySubjectOrMessage)
{
    const juce::StringArray names { "A_1.syx", "B_2.syx" };

    // The field name is encoded too, brackets included, and is repeated for each file. The order
    // of the fields is part of the expected text.
    EXPECT_EQ (ShareQuery::forMail (names, "New sounds", "Hi !", "me@x.org", "you@y.org"),
               "files%5B%5D=A_1.syx&files%5B%5D=B_2.syx&Subject=New%20sounds&emailBody=Hi%20!"
               "&userEmail=me%40x.org&destEmail=you%40y.org");
    // An empty field goes together with its name and its ampersand, leaving no "Subject=" behind.
    EXPECT_EQ (ShareQuery::forMail (names, "", "", "me@x.org", "you@y.org"),
               "files%5B%5D=A_1.syx&files%5B%5D=B_2.syx&userEmail=me%40x.org&destEmail=you%40y.org");
    EXPECT_EQ (ShareQuery::forMail (names, "", "Hi", "me@x.org", "you@y.org"),
               "files%5B%5D=A_1.syx&files%5B%5D=B_2.syx&emailBody=Hi&userEmail=me%40x.org&destEmail=you%40y.org");
}

namespace
{
    // Hands out the sequence in order and starts again at its end. The position lives in the
    // closure, so each call of this function begins afresh. The sequence must not be empty, since
    // the modulo divides by its size.
    ShareCopies::NumberSource numbers (std::vector<int> sequence)
    {
        return [sequence, next = size_t { 0 }]() mutable { return sequence[next++ % sequence.size()]; };
    }
}

TEST (ShareCopies, CopiesIntoAPrivateFolderThatGoesWithThem)
{
    TemporaryFolder library;
    const auto bass = library.writeBytes ("Bass.syx", 756, 0x21);
    const auto otherBass = library.writeBytes ("sub/Bass.syx", 756, 0x22);
    const auto lead = library.writeBytes ("80s Lead.syx", 756, 0x23);

    // The second Bass draws 5 as well and has to draw again.
    auto copies = ShareCopies::make ({ bass, otherBass, lead }, numbers ({ 5, 5, 6, 7 }));
    ASSERT_NE (copies, nullptr);
    // Held as a separate value, because it is still needed after the copies are destroyed below.
    const auto folder = copies->getFolder();

    struct stat status {};
    ASSERT_EQ (::stat (folder.getFullPathName().toRawUTF8(), &status), 0);
    // The mask removes the file type bits; 0700 leaves access to the owner alone.
    EXPECT_EQ (status.st_mode & 0777, 0700u);
    EXPECT_TRUE (folder.isAChildOf (juce::File::getSpecialLocation (juce::File::tempDirectory)));

    EXPECT_EQ (copies->getUploadNames(), (juce::StringArray { "Bass_5.syx", "Bass_6.syx", "Quillatern_5280s_Lead_7.syx" }));
    // Same order as the list given to make, so index i pairs each copy with its source.
    const juce::File sources[] = { bass, otherBass, lead };

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (copies->getCopies()[i].getParentDirectory(), folder);
        juce::MemoryBlock copied, original;
        copies->getCopies()[i].loadFileAsData (copied);
        sources[i].loadFileAsData (original);
        EXPECT_EQ (copied, original) << i;
    }

    copies.reset();
    EXPECT_FALSE (folder.exists());
}

TEST (ShareCopies, AMissingPresetMakesNoCopiesAndLeavesNoFolder)
{
    TemporaryFolder library;
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // Counted before and after rather than expected to be zero, so folders left from elsewhere
    // don't matter. The pattern has to follow the real folder name, or both counts would match
    // whatever was left behind.
    const auto before = temp.findChildFiles (juce::File::findDirectories, false, "qln52-share-*").size();

    // The existing preset comes first, so the missing one is only the second in the list.
    EXPECT_EQ (ShareCopies::make ({ library.writeBytes ("Bass.syx", 756), library / "Gone.syx" }, numbers ({ 1, 2 })), nullptr);
    EXPECT_EQ (temp.findChildFiles (juce::File::findDirectories, false, "qln52-share-*").size(), before);
}

TEST (ShareServiceConfig, TheBuiltInServiceIsReachedOverHttpsOnly)
{
    const auto standard = ShareServiceConfig::standard();
    EXPECT_TRUE (standard.baseAddress.startsWith ("https://")) << standard.baseAddress;
    EXPECT_FALSE (standard.allowPlainHttpToLoopback);
    // A default File means that no certificate file is set.
    EXPECT_EQ (standard.caFile, juce::File());
    EXPECT_EQ (standard.connectTimeoutMs, 10000);
}
