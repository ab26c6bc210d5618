/*
 * Plain arithmetic and character filtering without shared state; both text functions pass through
 * asciiOf, so they agree on which characters survive.
 */
#include "DrelConverters.h"

int DrelConverters::convertFloatTo14bitsInt (float x) noexcept
{
    const float scaled = x * 16383.0f;
    // 0.5 scales to 8191.5 and is cut to 8191, whose halves are 63 and 127.
    return static_cast<int> (scaled);
}

int DrelConverters::getMSBFrom14bitsInt (int value) noexcept
{
    return value / 128;
}

int DrelConverters::getLSBFrom14bitsInt (int value) noexcept
{
    return value % 128;
}

int DrelConverters::roundHalfAwayFromZero (double value) noexcept
{
    // The cast cuts toward zero, so the half is added outward first: -2.5 becomes -3.0, then -3.
    return static_cast<int> (value >= 0.0 ? value + 0.5 : value - 0.5);
}

namespace
{
    juce::juce_wchar asciiOf (juce::juce_wchar c) noexcept
    {
        // U+0141 keeps 0x41 and becomes 'A'; U+0100 keeps 0 and is dropped.
        const auto low = (juce::juce_wchar) (c & 0xFF);
        return low >= 0x20 && low < 0x7F ? low : 0;
    }
}

juce::String DrelConverters::convertStringToAscii (const juce::String& text)
{
    juce::String ascii;

    for (auto c : text)
        if (const auto kept = asciiOf (c); kept != 0)
            ascii += juce::String::charToString (kept);

    return ascii;
}

char DrelConverters::legalPresetNameCharacter (juce::juce_wchar c) noexcept
{
    const auto ascii = asciiOf (c);
    return ascii == '/' ? '#' : ascii == '.' ? '_' : (char) ascii;
}

juce::String DrelConverters::createLegalPresetName (const juce::String& name)
{
    juce::String legal;

    for (auto c : name)
        if (const auto kept = legalPresetNameCharacter (c); kept != 0)
            legal += juce::String::charToString ((juce::juce_wchar) kept);

    return legal;
}
