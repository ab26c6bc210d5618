/*
 * Turns XML text into a tree of elements by recursive descent over one shared cursor, position.
 * parse checks the encoding, then document skips leading markup, reads the root and accepts only
 * markup or loose text after it. The reading methods start at the cursor and leave it just past
 * what they consumed. A failure is passed up through every open element and ends the parse, so a
 * cursor left half-way is not used again. Text between elements is skipped, not stored.
 */
#include "LenientXml.h"
#include "Utf8Text.h"
#include <algorithm>
#include <cstring>
#include <string>

namespace
{
    using Characters = std::basic_string<juce::juce_wchar>;

    /** Works on decoded characters: indexing a UTF-8 string would walk it from the start. */
    class Parser
    {
    public:
        explicit Parser (const juce::String& source)
            : text (source.toUTF32().getAddress()), end ((int) text.size()) {}

        std::optional<LenientXml::Element> document()
        {
            skipMarkup();
            auto root = element();

            if (! root)
                return std::nullopt;

            skipMarkup();
            // A second root element stops skipMarkup at its '<', short of the end, and so refuses
            // the document.
            return position == end ? root : std::nullopt;
        }

    private:
        // Past the end this gives 0, which matches no character the parser looks for, so callers
        // can test without checking bounds first.
        juce::juce_wchar peek (int offset = 0) const   { return position + offset < end ? text[(size_t) (position + offset)] : 0; }
        // The position may equal end, where nothing is left to compare and no literal matches;
        // beyond end, compare would throw.
        bool startsWith (const char* literal) const     { return text.compare ((size_t) position, strlen (literal), Characters (literal, literal + strlen (literal))) == 0; }

        juce::String substring (int start, int stop) const
        {
            return juce::String (juce::CharPointer_UTF32 (text.data() + start), juce::CharPointer_UTF32 (text.data() + stop));
        }

        int indexOf (int from, juce::juce_wchar c) const
        {
            const auto found = text.find (c, (size_t) from);
            return found == Characters::npos ? -1 : (int) found;
        }

        void skipSpace()
        {
            while (position < end && juce::CharacterFunctions::isWhitespace (peek()))
                ++position;
        }

        bool skipPast (const char* terminator)
        {
            const auto found = text.find (Characters (terminator, terminator + strlen (terminator)), (size_t) position);

            if (found == Characters::npos)
                return false;

            position = (int) (found + strlen (terminator));
            return true;
        }

        /** Declarations, processing instructions, comments and text between elements. */
        void skipMarkup()
        {
            // Comments are tested before other "<!" constructs because they may contain '>' and
            // must run to their own terminator. A construct that never ends moves the cursor to
            // the end: before the root or inside an element that refuses the document, after the
            // root it is tolerated.
            for (;;)
            {
                while (position < end && peek() != '<')
                    ++position;

                if (startsWith ("<?"))          { if (! skipPast ("?>"))  { position = end; return; } }
                else if (startsWith ("<!--"))   { if (! skipPast ("-->")) { position = end; return; } }
                else if (startsWith ("<!"))     { if (! skipPast (">"))   { position = end; return; } }
                else return;
            }
        }

        static bool isNameCharacter (juce::juce_wchar c)
        {
            // The first character has no stricter rule, so a name may begin with a digit or a
            // hyphen.
            return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == '.' || c == ':';
        }

        // Gives an empty string and leaves the cursor alone when no name character stands there;
        // callers check for that.
        juce::String name()
        {
            const auto start = position;

            while (position < end && isNameCharacter (peek()))
                ++position;

            return substring (start, position);
        }

        static juce::juce_wchar entityCharacter (const juce::String& entity)
        {
            if (entity == "amp")   return '&';
            if (entity == "lt")    return '<';
            if (entity == "gt")    return '>';
            if (entity == "quot")  return '"';
            if (entity == "apos")  return '\'';
            // Hexadecimal must be tested before decimal, since both begin with '#': "#x41" and
            // "#65" both give 'A'. A result of 0 tells decode to add nothing.
            if (entity.startsWithIgnoreCase ("#x"))  return (juce::juce_wchar) entity.substring (2).getHexValue32();
            if (entity.startsWith ("#"))             return (juce::juce_wchar) entity.substring (1).getIntValue();
            return 0;
        }

        /** The characters from start to stop with their entities replaced; an unknown entity
            stands for nothing. Works through the decoded characters once, however many
            entities a long value holds: the search for the semicolon that ends an entity
            resumes where the last one stopped, so a value full of '&' without any ';' is not
            searched to its end again for each of them. */
        juce::String decode (int start, int stop) const
        {
            Characters result;
            const auto stopAt = (size_t) stop;
            auto semicolon = (size_t) start;

            for (auto i = (size_t) start; i < stopAt; ++i)
            {
                // A semicolon at or before i is used up, so the next one is searched for. When
                // none is left, semicolon becomes stopAt, which stays ahead of i and prevents
                // further searches.
                if (text[i] == '&' && semicolon <= i)
                    semicolon = (size_t) (std::find (text.begin() + (std::ptrdiff_t) i, text.begin() + stop, ';') - text.begin());

                // An '&' with no ';' after it is kept as it stands, so "AT&T" comes through
                // unchanged.
                if (text[i] != '&' || semicolon == stopAt)
                {
                    result.push_back (text[i]);
                    continue;
                }

                const auto entityEnd = semicolon;
                const auto character = entityCharacter (substring ((int) i + 1, (int) entityEnd));
                // With '&' at 1 and ';' at 4, characters 2 and 3 name the entity; i moves to 4 and
                // the loop goes on at 5.
                i = entityEnd;

                if (character != 0)
                    result.push_back (character);
            }

            return juce::String (juce::CharPointer_UTF32 (result.data()), juce::CharPointer_UTF32 (result.data() + result.size()));
        }

        // On success the cursor rests on the '>' or '/' that ends the list, for elementAtThisDepth
        // to tell apart. Repeated names are all kept, in the order written.
        bool attributes (LenientXml::Element& element)
        {
            for (;;)
            {
                skipSpace();

                if (peek() == '>' || peek() == '/' || position >= end)
                    return position < end;

                const auto attributeName = name();
                skipSpace();

                if (attributeName.isEmpty() || peek() != '=')
                    return false;

                ++position;
                skipSpace();
                const auto quote = peek();

                if (quote != '"' && quote != '\'')
                    return false;

                // Only the same kind of quote closes the value, so the other kind may stand inside
                // it. The search runs on the raw text, before decoding, so a quote written as an
                // entity cannot end the value early.
                const auto close = indexOf (position + 1, quote);

                if (close < 0)
                    return false;

                element.attributes.emplace_back (attributeName, decode (position + 1, close));
                position = close + 1;
            }
        }

        /** Each level of nesting takes a frame of the stack: deeper documents are refused
            before they could exhaust it. */
        std::optional<LenientXml::Element> element()
        {
            // The root arrives with depth 0, so exactly maximumDepth levels are accepted and the
            // next one is refused.
            if (depth == LenientXml::maximumDepth)
                return std::nullopt;

            ++depth;
            // Kept in a method of its own so that each of its early returns still passes the
            // decrement below.
            auto result = elementAtThisDepth();
            --depth;
            return result;
        }

        std::optional<LenientXml::Element> elementAtThisDepth()
        {
            if (peek() != '<')
                return std::nullopt;

            ++position;
            LenientXml::Element result;
            result.name = name();

            if (result.name.isEmpty() || ! attributes (result))
                return std::nullopt;

            if (startsWith ("/>"))
            {
                position += 2;
                return result;
            }

            ++position;   // past '>'

            for (;;)
            {
                skipMarkup();

                // The text ran out while this element was still open.
                if (position >= end)
                    return std::nullopt;

                if (startsWith ("</"))
                {
                    position += 2;

                    // The closing name must follow "</" directly and match exactly, case included;
                    // space is allowed only after it.
                    if (name() != result.name)
                        return std::nullopt;

                    skipSpace();

                    if (peek() != '>')
                        return std::nullopt;

                    ++position;
                    return result;
                }

                // skipMarkup stopped at a '<' that opens neither markup nor a closing tag, so a
                // child must begin here.
                auto child = element();

                if (! child)
                    return std::nullopt;

                result.children.push_back (std::move (*child));
            }
        }

        // Must stay declared before end, whose initialiser reads its size.
        const Characters text;
        const int end;
        int position = 0;
        int depth = 0;
    };
}

std::optional<juce::String> LenientXml::Element::attribute (const juce::String& attributeName) const
{
    // The first of several equal names wins. An attribute written with an empty value gives an
    // empty string, distinct from the nullopt of a missing one.
    for (const auto& [key, value] : attributes)
        if (key == attributeName)
            return value;

    return std::nullopt;
}

std::optional<LenientXml::Element> LenientXml::parse (const juce::String& text)
{
    // A file's bytes become a String unchecked; bytes that are not UTF-8 would be decoded
    // past the end of the buffer sized for them, so such a file is no document.
    const auto* bytes = text.toRawUTF8();

    if (! Utf8Text::isWellFormed (bytes, std::strlen (bytes)))
        return std::nullopt;

    return Parser (text).document();
}

juce::String LenientXml::escape (const juce::String& text)
{
    // The ampersand goes first; replaced later, it would also change the entities just inserted,
    // and '<' would end up as "&amp;lt;".
    return text.replace ("&", "&amp;").replace ("<", "&lt;").replace (">", "&gt;")
               .replace ("\"", "&quot;").replace ("'", "&apos;");
}
