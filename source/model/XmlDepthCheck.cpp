#include "XmlDepthCheck.h"
#include <cstring>

namespace
{
    /** Every character that decides the structure is ASCII, so the UTF-8 bytes are walked as
        they are; a byte of a longer character never equals one of them. */
    class Walker
    {
    public:
        Walker (const char* utf8, int limit) : p (utf8), maximumDepth (limit) {}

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

        /** Only the forms the reader consumes up to their semicolon and no further. */
        bool entity()
        {
            ++p;

            for (const char* named : { "amp;", "quot;", "apos;", "lt;", "gt;" })
                if (juce::CharPointer_UTF8 (p).compareIgnoreCaseUpTo (juce::CharPointer_ASCII (named), (int) std::strlen (named)) == 0)
                {
                    p += std::strlen (named);
                    return true;
                }

            if (*p++ != '#')
                return false;

            const bool hexadecimal = *p == 'x' || *p == 'X';
            p += hexadecimal ? 1 : 0;
            int digits = 0;

            for (; hexadecimal ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) *p) >= 0
                               : (*p >= '0' && *p <= '9'); ++p)
                ++digits;

            return *p++ == ';' && digits <= (hexadecimal ? 8 : 12) && (hexadecimal || digits > 0);
        }

        /** One character, or one entity; false at the end of the text. */
        bool characterOrEntity()
        {
            if (*p == 0)
                return false;

            if (*p == '&')
                return entity();

            ++p;
            return true;
        }

        bool quotedValue()
        {
            const auto quote = *p++;

            while (*p != quote)
                if (! characterOrEntity())
                    return false;

            ++p;
            return true;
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
                if (! characterOrEntity())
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
        int depth = 0;
        bool instructionsAllowed = true;
    };
}

bool XmlDepthCheck::isPlainDocumentWithin (const juce::String& text, int maximumDepth)
{
    return Walker (text.toRawUTF8(), maximumDepth).document();
}
