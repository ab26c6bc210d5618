#pragma once

#include <juce_graphics/juce_graphics.h>

/** Text as the amber segment read-outs show it. The segment face's blank is a sliver of a
    letter's width, so words would run together; its all-segments-off character takes a
    letter's room, as a blank does on the instrument's own display. */
struct SegmentText
{
    /** What the face shows for a blank: all of a letter's segments off. */
    static constexpr juce::juce_wchar blank = '!';

    /** `text` with each blank a letter wide in `face`; unchanged in a face whose own blank
        already is. */
    static juce::String withLetterWideBlanks (const juce::String& text, const juce::Font& face)
    {
        return face.getStringWidthFloat (" ") >= face.getStringWidthFloat (juce::String::charToString (blank))
                   ? text
                   : text.replaceCharacter (' ', blank);
    }
};
