#pragma once

#include <cstddef>

/** Whether bytes from outside (a file, a peer) are UTF-8 before they become a String. The
    framework's strings take UTF-8 unchecked and size and step through it by different
    rules, so text that is not UTF-8 gets read or written past its buffer. Its own check
    lets overlong forms through: "\xc0\x80" decodes to a terminator that ends a count while
    a copy goes on. */
struct Utf8Text
{
    /** True when the bytes are well-formed UTF-8: no stray or missing continuation byte,
        no overlong form, no surrogate, nothing beyond U+10FFFF. */
    static bool isWellFormed (const char* bytes, size_t size) noexcept;
};
