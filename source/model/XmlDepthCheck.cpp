#include "XmlDepthCheck.h"
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace
{
    /** Every character that decides the structure is ASCII, so the UTF-8 bytes are walked as
        they are; a byte of a longer character never equals one of them. */
    class Walker
    {
    public:
        Walker (const char* utf8, int limit, bool checkValues)
            : p (utf8), maximumDepth (limit), checksValues (checkValues) {}

        bool document()
        {
            if (! skipSpaceCommentsAndInstructions() || startsWith ("<!DOCTYPE") || *p != '<')
                return false;

            instructionsAllowed = false;
            return openElement() && walkUntilRootCloses();
        }

    private:
        bool startsWith (const char* literal) const   { return std::strncmp (p, literal, std::strlen (literal)) == 0; }

        static bool isSpace (char c)                  { return c == ' ' || (c >= 9 && c <= 13); }

        /** The reader's own set among ASCII; names beyond ASCII are not ours and are refused. */
        static bool isNameCharacter (char c)
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || c == '_' || c == '-' || c == ':' || c == '.';
        }

        bool skipPast (const char* terminator)
        {
            const auto* found = std::strstr (p, terminator);

            if (found == nullptr)
                return false;

            p = found + std::strlen (terminator);
            return true;
        }

        /** Where the reader skips blanks it also skips comments and, anywhere, processing
            instructions; after the root has begun such an instruction can make it loop, so
            those are refused. */
        bool skipSpaceCommentsAndInstructions()
        {
            for (;;)
            {
                while (isSpace (*p))
                    ++p;

                if (startsWith ("<!--"))
                {
                    if (! skipPast ("-->"))
                        return false;
                }
                else if (startsWith ("<?"))
                {
                    if (! instructionsAllowed || ! skipPast ("?>"))
                        return false;
                }
                else
                {
                    return *p != 0;
                }
            }
        }

        bool name()
        {
            if (! isNameCharacter (*p))
                return false;

            while (isNameCharacter (*p))
                ++p;

            return true;
        }

        static void append (std::string* out, char c)
        {
            if (out != nullptr)
                out->push_back (c);
        }

        /** Only the forms the reader consumes up to their semicolon and no further; what the
            entity stands for is appended to out when there is one. A character beyond ASCII
            never shapes a document, so a character that is no name character stands for it. */
        bool entity (std::string* out)
        {
            ++p;
            constexpr std::pair<const char*, char> named[] = { { "amp;", '&' }, { "quot;", '"' }, { "apos;", '\'' },
                                                               { "lt;", '<' }, { "gt;", '>' } };

            for (const auto& [name, character] : named)
                if (juce::CharPointer_UTF8 (p).compareIgnoreCaseUpTo (juce::CharPointer_ASCII (name), (int) std::strlen (name)) == 0)
                {
                    p += std::strlen (name);
                    append (out, character);
                    return true;
                }

            if (*p++ != '#')
                return false;

            const bool hexadecimal = *p == 'x' || *p == 'X';
            p += hexadecimal ? 1 : 0;
            juce::int64 code = 0;
            int digits = 0;

            for (;; ++p, ++digits)
            {
                const auto value = hexadecimal ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *p)
                                               : (*p >= '0' && *p <= '9' ? *p - '0' : -1);

                if (value < 0 || digits > 12)
                    break;

                code = code * (hexadecimal ? 16 : 10) + value;
            }

            if (*p++ != ';' || digits > (hexadecimal ? 8 : 12) || (! hexadecimal && digits == 0))
                return false;

            if (code != 0)
                append (out, code < 128 ? (char) code : '\x01');

            return true;
        }

        /** One character, or one entity; false at the end of the text. */
        bool characterOrEntity (std::string* out)
        {
            if (*p == 0)
                return false;

            if (*p == '&')
                return entity (out);

            append (out, *p++);
            return true;
        }

        /** The reader given a value as a document of its own nests no deeper than the number of
            '<' it meets, a document type aside; past that it must be a plain document within
            the limit. */
        bool isValueTheReaderCanWalk (const std::string& value) const
        {
            const auto openings = std::count (value.begin(), value.end(), '<');

            return (openings <= maximumDepth && value.find ("<!DOCTYPE") == std::string::npos)
                || Walker (value.c_str(), maximumDepth, false).document();
        }

        bool quotedValue()
        {
            const auto quote = *p++;
            std::string value;

            while (*p != quote)
                if (! characterOrEntity (checksValues ? &value : nullptr))
                    return false;

            ++p;
            return ! checksValues || isValueTheReaderCanWalk (value);
        }

        /** From '<' to the end of the start tag; a tag that closes itself leaves the depth as it was. */
        bool openElement()
        {
            ++p;

            if (! isNameCharacter (*p) && ! skipSpaceCommentsAndInstructions())
                return false;

            if (! name() || ++depth > maximumDepth)
                return false;

            for (;;)
            {
                if (! skipSpaceCommentsAndInstructions())
                    return false;

                if (startsWith ("/>"))
                {
                    p += 2;
                    --depth;
                    return true;
                }

                if (*p == '>')
                {
                    ++p;
                    return true;
                }

                if (! name() || ! skipSpaceCommentsAndInstructions() || *p++ != '=' || ! skipSpaceCommentsAndInstructions()
                    || (*p != '"' && *p != '\'') || ! quotedValue())
                    return false;
            }
        }

        bool text()
        {
            while (*p != '<')
                if (! characterOrEntity (nullptr))
                    return false;

            return true;
        }

        bool walkUntilRootCloses()
        {
            while (depth > 0)
            {
                if (! skipSpaceCommentsAndInstructions())
                    return false;

                if (*p != '<')
                {
                    if (! text())
                        return false;
                }
                else if (startsWith ("</"))
                {
                    if (! skipPast (">"))
                        return false;

                    --depth;
                }
                else if (startsWith ("<![CDATA["))
                {
                    if (! skipPast ("]]>"))
                        return false;
                }
                else if (! openElement())
                {
                    return false;
                }
            }

            return true;
        }

        const char* p;
        const int maximumDepth;
        const bool checksValues;
        int depth = 0;
        bool instructionsAllowed = true;
    };
}

bool XmlDepthCheck::isPlainDocumentWithin (const juce::String& text, int maximumDepth, Values values)
{
    return Walker (text.toRawUTF8(), maximumDepth, values == Values::checked).document();
}
