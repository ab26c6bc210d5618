#pragma once

#include <juce_core/juce_core.h>

/** Number and text conversions shared by the model, the pages and the MIDI code. */
struct DrelConverters
{
    /** 0..1 to 0..16383: multiplied in single precision and truncated toward zero, never clamped. */
    static int convertFloatTo14bitsInt (float x) noexcept;

    /** The two 7-bit halves of a 14-bit value, as the instrument carries them. */
    static int getMSBFrom14bitsInt (int value) noexcept;
    static int getLSBFrom14bitsInt (int value) noexcept;

    /** Each character becomes the character of its code point's low 8 bits; results that are
        not printable ASCII (control characters, NUL, DEL, 128..255) are dropped. */
    static juce::String convertStringToAscii (const juce::String& text);

    /** A name that is safe as a preset name and as a file name: ASCII only, "/" becomes "#"
        and "." becomes "_". */
    static juce::String createLegalPresetName (const juce::String& name);

    /** What createLegalPresetName makes of one character: its legal form, or 0 where the name
        drops it. For callers that build names from raw bytes by the ten thousand. */
    static char legalPresetNameCharacter (juce::juce_wchar c) noexcept;

    /** Rounds to the nearest integer with halves going away from zero. */
    static int roundHalfAwayFromZero (double value) noexcept;
};
