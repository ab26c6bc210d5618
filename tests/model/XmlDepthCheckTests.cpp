/*
 * Checks that a document passes only if it is plain, complete XML nested no deeper than a limit.
 * Markup escaped inside an attribute value counts as a document of its own, with the same limit.
 */
#include <gtest/gtest.h>
#include "XmlDepthCheck.h"

namespace
{
    constexpr int limit = 8;

    // Builds exactly the given number of nested elements, with the extra text inside the innermost
    // one.
    juce::String nested (int depth, const juce::String& inside = {})
    {
        return juce::String::repeatedString ("<a>", depth) + inside + juce::String::repeatedString ("</a>", depth);
    }
}

TEST (XmlDepthCheck, PassesPlainDocumentsWithinTheLimit)
{
    // The last entry escapes eight levels inside an attribute of R and still passes, so the depth
    // of a value is not added to that of the element holding it.
    const juce::String plain[] = {
        "<R/>",
        nested (limit),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a note -->\n<PROPERTIES>\n  <VALUE name=\"a\" val=\"&lt;MAP&gt; &amp; &#60;&#x3c;\"/>\n"
            "  <VALUE name='b'><MAP 0=\"1\" x = \"2\"><![CDATA[ </a></a> ]]>text &quot;here&quot;<!-- </a> --></MAP></VALUE>\n</PROPERTIES>\n",
        "<R a=\"<\" b=\"/>\"></R>",
        "< R></R>",
        "<R path=\"/home/a&lt;b/&#60;c\" map=\"&lt;a&gt;&lt;b/&gt;&lt;/a&gt;\"/>",
        "<R map=\"" + juce::String::repeatedString ("&lt;a&gt;", limit) + juce::String::repeatedString ("&lt;/a&gt;", limit) + "\"/>",
    };

    for (const auto& text : plain)
        EXPECT_TRUE (XmlDepthCheck::isPlainDocumentWithin (text, limit)) << text;
}

TEST (XmlDepthCheck, RefusesDeeperDocumentsAndWhatTheReaderWouldReadOtherwise)
{
    // In the cases with twenty false closing tags, R and the eight levels inside it make nine, one
    // over the limit. A checker that counted those tags would go from 1 down to -19 and then reach
    // only -11, so it would let the document pass.
    const juce::String refused[] = {
        "",
        "text",
        nested (limit + 1),
        "<R>" + nested (limit) + "</R>",
        // Closing tags that are no tags must not hide the depth that follows them.
        "<R><!-- " + juce::String::repeatedString ("</a>", 20) + " -->" + nested (limit) + "</R>",
        "<R x=\"" + juce::String::repeatedString ("</a>", 20) + "\">" + nested (limit) + "</R>",
        "<R><![CDATA[" + juce::String::repeatedString ("</a>", 20) + "]]>" + nested (limit) + "</R>",
        "<!DOCTYPE R [<!ENTITY e \"<a><a><a></a></a></a>\">]><R>&e;</R>",
        "<R>&e;</R>",
        "<R a=\"&#1\"/>",
        "<R a=\"&#x123456789;\"/>",
        "<R a=1/>",
        "<R a/>",
        "<R><?pi?></R>",
        "<R><!x></R>",
        "<R>",
        "<R><a></a>",
        "<R a=\"open/>",
        "<R><\xc3\xa4/></R>",
        // A value the settings file gives the reader as a document of its own when it saves.
        "<R map=\"" + juce::String::repeatedString ("&lt;a&gt;", 20) + "\"/>",
        "<R map=\"" + juce::String::repeatedString ("&#60;a>", 20) + "\"/>",
    };

    for (const auto& text : refused)
        EXPECT_FALSE (XmlDepthCheck::isPlainDocumentWithin (text, limit)) << text;
}
