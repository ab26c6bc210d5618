#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "FuzzRegressions.h"
#include "LenientXml.h"
#include "PresetCategories.h"
#include "SequenceFile.h"
#include "TemporaryFolder.h"

namespace
{
    /** The text a reader makes of a file's bytes: unchecked, as MemoryBlock::toString does. */
    juce::String asFileText (const char* bytes)
    {
        return juce::MemoryBlock (bytes, std::strlen (bytes)).toString();
    }
}

TEST (LenientXml, ReadsDigitNamesEntitiesAndRefusesBrokenDocuments)
{
    const auto root = LenientXml::parse ("<?xml version=\"1.0\"?>\n<!-- note -->\n<R a='1'>\n  <1 Name=\"A &amp; B\"/>\n  <2 Name=\"&#67;\"></2>\n</R>\n");
    ASSERT_TRUE (root.has_value());
    EXPECT_EQ (root->name, "R");
    EXPECT_EQ (root->attribute ("a").value_or (""), "1");
    ASSERT_EQ (root->children.size(), 2u);
    EXPECT_EQ (root->children[0].attribute ("Name").value_or (""), "A & B");
    EXPECT_EQ (root->children[1].attribute ("Name").value_or (""), "C");

    for (const char* broken : { "", "<R>", "<R a=1/>", "<R></S>", "<R/><S/>", "<R><1 Name=\"x\"></R>", "not xml" })
        EXPECT_FALSE (LenientXml::parse (broken).has_value()) << broken;
}

// Decoding bytes that are not UTF-8 sized the decoded text by one count of characters and
// wrote another, past the end of its buffer; the fuzzer found it with a sequence file.
TEST (LenientXml, TheFuzzedSequenceFileThatIsNotUtf8IsRefused)
{
    const auto content = FuzzRegressions::fileContentOf (FuzzRegressions::input ("file-readers-non-utf8-sequence"));
    ASSERT_GT (content.getSize(), 0u);

    TemporaryFolder folder;
    const auto file = folder / "fuzzed.seq";
    ASSERT_TRUE (file.replaceWithData (content.getData(), content.getSize()));

    EXPECT_FALSE (SequenceFile::read (file).has_value());
    EXPECT_FALSE (LenientXml::parse (content.toString()).has_value());
}

TEST (LenientXml, ADocumentWithBytesThatAreNotUtf8IsNoDocument)
{
    // Each would be well-formed if its bytes were decoded leniently.
    for (const char* foreign : { "<R a=\"\x8a\x8a\x8a\x8a\x8a\"/>",              // the fuzzed file's bytes
                                 "<R a=\"x\xf1\"/>",                             // a lead byte cut short
                                 "<R a=\"\xf1\xf1\xf1\xf1\xf1\xf1\xf1\xf1\"/>",
                                 "<R a=\"\xf4\x90\x80\x80\"/>",                  // beyond the last code point
                                 "<R a=\"\xc0\x80" "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\"/>", // an overlong terminator
                                 "<R><!-- \xc3 --><1 Name=\"A\"/></R>",           // in a comment
                                 "<R>\xe2\x82</R>",                              // in text between elements
                                 "<R/>\n\xc3" })                                 // after the root, at the end
        EXPECT_FALSE (LenientXml::parse (asFileText (foreign)).has_value()) << juce::String::toHexString (foreign, (int) std::strlen (foreign));
}

TEST (LenientXml, Utf8BeyondAsciiIsDecodedExactly)
{
    const char* name = "B\xc3\xa4sse \xe2\x99\xaa \xf0\x9d\x84\x9e";   // two, three and four bytes a character
    const auto document = std::string ("<CATEGORY><1 Name=\"") + name + "\"/></CATEGORY>";
    const auto root = LenientXml::parse (asFileText (document.c_str()));

    ASSERT_TRUE (root.has_value());
    ASSERT_EQ (root->children.size(), 1u);
    const auto decoded = root->children[0].attribute ("Name").value_or ("");
    EXPECT_EQ (decoded, juce::String (juce::CharPointer_UTF8 (name)));
    EXPECT_EQ (decoded.length(), 9);
}

namespace
{
    juce::String nestedElements (int depth)
    {
        return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
    }
}

// The reader called itself once per level: a sequence file 50,000 levels deep (350 KB, inside
// the size cap) or a categories file 20,000 deep ended the process on a full stack.
TEST (LenientXml, NestingIsReadUpToTheLimitAndRefusedBeyondIt)
{
    EXPECT_TRUE (LenientXml::parse (nestedElements (LenientXml::maximumDepth)).has_value());
    EXPECT_FALSE (LenientXml::parse (nestedElements (LenientXml::maximumDepth + 1)).has_value());

    EXPECT_FALSE (SequenceFile::parse ("<QLN_52_SEQUENCE>" + nestedElements (50000) + "</QLN_52_SEQUENCE>").has_value());

    TemporaryFolder folder;
    const auto categories = folder / "PresetCategories.xml";
    ASSERT_TRUE (categories.replaceWithText ("<CATEGORY><1 Name=\"A\">" + nestedElements (20000) + "</1></CATEGORY>"));
    EXPECT_TRUE (PresetCategories::read (categories).isEmpty());
}

// Decoding indexed the value from its start for every character: a categories file whose value
// held 120,000 entities kept the fuzzer busy for more than ten minutes.
TEST (LenientXml, AValueOfManyEntitiesIsDecodedInOnePass)
{
    const auto root = LenientXml::parse ("<R a=\"" + juce::String::repeatedString ("&lt;&#x61;", 150000) + "&unknown;x\"/>");
    ASSERT_TRUE (root.has_value());
    const auto value = root->attribute ("a").value_or ("");
    EXPECT_EQ (value.length(), 300001);
    EXPECT_TRUE (value.startsWith ("<a<a"));
    EXPECT_TRUE (value.endsWith ("ax"));
}

// Each '&' without a ';' after it searched the rest of the value for one: 300,000 of them
// held the categories reader (on the message thread) and the sequence reader for seconds.
TEST (LenientXml, AmpersandsWithoutSemicolonsAreDecodedInOnePass)
{
    const auto ampersands = juce::String::repeatedString ("&", 300000);
    TemporaryFolder folder;
    const auto categories = folder / "PresetCategories.xml";
    ASSERT_TRUE (categories.replaceWithText ("<CATEGORY><1 Name=\"" + ampersands + "\"/></CATEGORY>"));
    const auto sequence = "<QLN_52_SEQUENCE p_Seq_Mod_Dest=\"" + ampersands + "\"/>";

    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto names = PresetCategories::read (categories);
    const auto contents = SequenceFile::parse (sequence);
    const auto took = juce::Time::getMillisecondCounterHiRes() - start;

    ASSERT_EQ (names.size(), 1);
    EXPECT_EQ (names[0], ampersands) << "an '&' that begins no entity stands for itself";
    EXPECT_TRUE (contents.has_value());
    EXPECT_LT (took, 1000.0) << "both readers together, in milliseconds";
}
