#include "DrelConverters.h"

int DrelConverters::convertFloatTo14bitsInt (float x) noexcept
{
    const float scaled = x * 16383.0f;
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
    return static_cast<int> (value >= 0.0 ? value + 0.5 : value - 0.5);
}

juce::String DrelConverters::convertStringToAscii (const juce::String& text)
{
    juce::String ascii;

    for (auto c : text)
    {
        const auto low = (juce::juce_wchar) (c & 0xFF);

        if (low >= 0x20 && low < 0x7F)
            ascii += juce::String::charToString (low);
    }

    return ascii;
}

juce::String DrelConverters::createLegalPresetName (const juce::String& name)
{
    return convertStringToAscii (name).replaceCharacter ('/', '#').replaceCharacter ('.', '_');
}
