/*
 * Turns the leading digits into an int, capping it after each one, so that no step exceeds
 * 10000009 and overflows.
 */
#include "TypedInteger.h"

int TypedInteger::leading (const juce::String& text)
{
    auto t = text.trimStart().getCharPointer();
    const bool negative = *t == '-';

    if (*t == '-' || *t == '+')
        ++t;

    int magnitude = 0;

    for (; t.isDigit(); ++t)
        magnitude = juce::jmin (limit, magnitude * 10 + (int) (*t - '0'));

    return negative ? -magnitude : magnitude;
}
