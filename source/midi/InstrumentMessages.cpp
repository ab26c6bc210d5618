/*
 * Converts between hex text and MIDI bytes. A template is completed by fill, with values written
 * by the hex helpers, and then parsed by fromText.
 */
#include "InstrumentMessages.h"
#include <cstring>

juce::MidiMessage InstrumentMessages::fromText (const juce::String& text)
{
    juce::MemoryBlock bytes;
    juce::uint32 value = 0;

    auto endToken = [&]
    {
        // Only the low eight bits are kept: the token 1F0 gives the byte F0.
        const auto byte = (juce::uint8) (value & 0xFF);
        bytes.append (&byte, 1);
        value = 0;
    };

    for (auto c : text)
    {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
        {
            endToken();
            continue;
        }

        const int digit = juce::CharacterFunctions::getHexDigitValue (c);

        if (digit >= 0)
            value = value * 16 + (juce::uint32) digit;
    }

    endToken();   // the text after the last separator is a token too, even when empty

    return juce::MidiMessage (bytes.getData(), (int) bytes.getSize(), 0.0);
}

juce::String InstrumentMessages::plainHex (int value)
{
    return juce::String::toHexString (value);
}

// 5 becomes "05"; a longer number is not cut.
juce::String InstrumentMessages::twoDigitHex (int value)
{
    return plainHex (value).paddedLeft ('0', 2);
}

juce::String InstrumentMessages::fill (juce::String messageText,
                                       std::initializer_list<std::pair<const char*, juce::String>> values)
{
    for (const auto& [placeholder, text] : values)
    {
        // Searches the text as filled so far, so a value must not contain a later placeholder. One
        // that isn't found is skipped.
        const int at = messageText.indexOf (placeholder);

        if (at >= 0)
            messageText = messageText.replaceSection (at, (int) std::strlen (placeholder), text);
    }

    return messageText;
}

// Bytes 04 0C become "4 c", which fromText reads back as the same two bytes.
juce::String InstrumentMessages::asText (const void* data, size_t size)
{
    juce::StringArray bytes;

    for (size_t i = 0; i < size; ++i)
        bytes.add (plainHex (static_cast<const juce::uint8*> (data)[i]));

    return bytes.joinIntoString (" ");
}
