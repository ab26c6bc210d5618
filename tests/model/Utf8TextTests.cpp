/*
 * Checks which byte sequences count as well-formed UTF-8. The accepted and refused lists meet at
 * the limits: C2 80 passes while C1 BF is refused, and F4 8F BF BF passes while F4 90 80 80 is
 * refused.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <string>
#include "Utf8Text.h"

namespace
{
    // Passes the length along, so a zero byte inside the text is checked like the others and does
    // not end it.
    bool wellFormed (const std::string& bytes)   { return Utf8Text::isWellFormed (bytes.data(), bytes.size()); }

    // Failure messages show hex, since malformed bytes could not be printed as text.
    juce::String hexOf (const std::string& bytes)   { return juce::String::toHexString (bytes.data(), (int) bytes.size()); }
}

TEST (Utf8Text, TakesEveryWellFormedSequence)
{
    using namespace std::string_literals;

    // The s suffix keeps the full length: "a\0b" stays three bytes, where a plain literal
    // converted to a string would stop after the first.
    for (const auto& bytes : { ""s, "plain ASCII"s, "a\0b"s,
                               "\xc2\x80"s, "\xc3\xa4"s, "\xdf\xbf"s,                          // two bytes
                               "\xe0\xa0\x80"s, "\xe2\x99\xaa"s, "\xed\x9f\xbf"s, "\xee\x80\x80"s, // three, around the surrogates
                               "\xf0\x90\x80\x80"s, "\xf0\x9d\x84\x9e"s, "\xf4\x8f\xbf\xbf"s })   // four, up to U+10FFFF
        EXPECT_TRUE (wellFormed (bytes)) << hexOf (bytes);
}

TEST (Utf8Text, RefusesWhatTheFrameworkWouldMisread)
{
    using namespace std::string_literals;

    for (const auto& bytes : { "\x80"s, "a\xbf"s, "\x8a\x8a\x8a"s,                       // continuation bytes alone
                               "\xc3"s, "\xe2\x82"s, "\xf0\x9d\x84"s, "x\xf1"s,          // cut short
                               "\xe2\x28\xa1"s, "\xe2\x82\x28"s, "\xf1\xf1\xf1\xf1"s,    // a continuation missing
                               "\xc0\x80"s, "\xc1\xbf"s, "\xe0\x80\x80"s, "\xe0\x9f\xbf"s,
                               "\xf0\x80\x80\x80"s, "\xf0\x8f\xbf\xbf"s,                  // overlong
                               "\xed\xa0\x80"s, "\xed\xbf\xbf"s,                          // surrogates
                               "\xf4\x90\x80\x80"s, "\xf5\x80\x80\x80"s, "\xf8\x88\x80\x80\x80"s, "\xfe"s, "\xff"s })
        EXPECT_FALSE (wellFormed (bytes)) << hexOf (bytes);
}
