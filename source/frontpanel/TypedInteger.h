#pragma once

#include <juce_core/juce_core.h>

/** Reads the whole number a typed text starts with (blanks, an optional sign, digits),
    saturating far beyond any control's range instead of wrapping as the framework's
    reader does: "4294967356" must read as a huge number, not as 60. */
struct TypedInteger
{
    static constexpr int limit = 1000000;

    /** 0 when the text starts with no digit. */
    static int leading (const juce::String& text);
};
