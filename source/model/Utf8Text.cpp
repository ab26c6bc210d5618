#include "Utf8Text.h"

namespace
{
    using Byte = unsigned char;

    bool isContinuation (Byte b) noexcept   { return (b & 0xc0) == 0x80; }

    /** The bytes a sequence starting with this lead byte takes, and the range its second
        byte must lie in (which rules out overlong forms, surrogates and code points past
        U+10FFFF); 0 for a byte no sequence starts with. */
    struct Lead
    {
        int length;
        Byte secondLowest, secondHighest;
    };

    Lead leadOf (Byte b) noexcept
    {
        if (b < 0x80)               return { 1, 0, 0 };
        if (b >= 0xc2 && b <= 0xdf) return { 2, 0x80, 0xbf };
        if (b == 0xe0)              return { 3, 0xa0, 0xbf };
        if (b == 0xed)              return { 3, 0x80, 0x9f };
        if (b >= 0xe1 && b <= 0xef) return { 3, 0x80, 0xbf };
        if (b == 0xf0)              return { 4, 0x90, 0xbf };
        if (b >= 0xf1 && b <= 0xf3) return { 4, 0x80, 0xbf };
        if (b == 0xf4)              return { 4, 0x80, 0x8f };
        return { 0, 0, 0 };
    }
}

bool Utf8Text::isWellFormed (const char* text, size_t size) noexcept
{
    const auto* bytes = reinterpret_cast<const Byte*> (text);

    for (size_t i = 0; i < size;)
    {
        const auto lead = leadOf (bytes[i]);

        if (lead.length == 0 || size - i < (size_t) lead.length)
            return false;

        if (lead.length > 1 && (bytes[i + 1] < lead.secondLowest || bytes[i + 1] > lead.secondHighest))
            return false;

        for (int k = 2; k < lead.length; ++k)
            if (! isContinuation (bytes[i + (size_t) k]))
                return false;

        i += (size_t) lead.length;
    }

    return true;
}
