/*
 * Measures a text once as a single unwrapped line, then cuts it into lines and answers caret
 * questions from those measures. layOut fills the offsets and hands over to wrap, which asks
 * endOfLineFrom for one line end after another. lineOf, xOf and indexAt read only the stored lines
 * and offsets, so the text must be laid out before they are called.
 */
#include "ShareTextLayout.h"
#include <algorithm>

namespace
{
    bool isLineFeed (char32_t character)    { return character == U'\n'; }
    bool isSpace (char32_t character)       { return juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) character); }
}

void ShareTextLayout::layOut (const std::u32string& text, const juce::Font& font, float wrapWidth)
{
    const auto length = (int) text.size();
    // A line feed is measured as a blank: its place is the end of a line, never drawn.
    std::u32string measured (text);
    std::replace_if (measured.begin(), measured.end(), isLineFeed, U' ');
    juce::Array<int> glyphs;
    juce::Array<float> glyphOffsets;
    font.getGlyphPositions (juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::CharPointer_UTF32::CharType*> (measured.c_str()))), glyphs, glyphOffsets);

    // One entry more than there are characters, so the caret after the last one has a place too.
    // Where the font gives fewer positions, the last is repeated, which keeps the offsets free of
    // gaps.
    offsets.assign ((size_t) length + 1, 0.0f);

    for (int i = 1; i <= length; ++i)
        offsets[(size_t) i] = i < glyphOffsets.size() ? glyphOffsets.getUnchecked (i) : offsets[(size_t) i - 1];

    wrap (text, wrapWidth);
}

// The text must be the one layOut measured, since its indices are used in the offsets. Empty text
// gives one line [0, 0), and a line feed at the very end gives an empty last line.
void ShareTextLayout::wrap (const std::u32string& text, float wrapWidth)
{
    const auto length = (int) text.size();
    lines.clear();
    widest = 0.0f;

    for (int start = 0;;)
    {
        const auto end = endOfLineFrom (text, start, wrapWidth);
        lines.push_back ({ start, end });
        auto visibleEnd = end;

        while (visibleEnd > start && isSpace (text[(size_t) visibleEnd - 1]))
            --visibleEnd;

        widest = std::max (widest, offsets[(size_t) visibleEnd] - offsets[(size_t) start]);

        // A line feed is stepped over and belongs to no line; at a wrap nothing is skipped.
        if (end < length && isLineFeed (text[(size_t) end]))
            start = end + 1;
        else if (end < length)
            start = end;
        else
            break;
    }
}

int ShareTextLayout::endOfLineFrom (const std::u32string& text, int start, float wrapWidth) const
{
    const auto length = (int) text.size();
    int afterLastSpace = -1;

    for (int i = start; i < length; ++i)
    {
        const auto character = text[(size_t) i];

        if (isLineFeed (character))
            return i;

        if (isSpace (character))
        {
            // Blanks may hang past the edge; the next word starts the next line.
            afterLastSpace = i + 1;
            continue;
        }

        // With characters 10 wide and a width of 30, "ab cd" breaks at the d: 40 is too wide, so
        // the line is [0, 3). The test i > start keeps at least one character on a line, without
        // which wrap would never advance.
        if (wrapWidth > 0.0f && i > start && offsets[(size_t) i + 1] - offsets[(size_t) start] > wrapWidth)
            return afterLastSpace > start ? afterLastSpace : i;
    }

    return length;
}

int ShareTextLayout::lineOf (int index) const
{
    // The first line that starts after the index, less one.
    const auto after = std::upper_bound (lines.begin(), lines.end(), index, [] (int i, const Line& line) { return i < line.start; });
    return std::max (0, (int) (after - lines.begin()) - 1);
}

// An index outside the line gives the distance to its nearer end.
float ShareTextLayout::xOf (int line, int index) const
{
    const auto& l = lines[(size_t) line];
    const auto clamped = juce::jlimit (l.start, l.end, index);
    return offsets[(size_t) clamped] - offsets[(size_t) l.start];
}

int ShareTextLayout::indexAt (int line, float x) const
{
    const auto& l = lines[(size_t) line];
    const auto target = offsets[(size_t) l.start] + x;
    // The first caret position past x; the one before it may be nearer.
    const auto first = offsets.begin() + l.start, last = offsets.begin() + l.end + 1;
    const auto past = std::upper_bound (first, last, target);

    if (past == first)
        return l.start;

    if (past == last)
        return l.end;

    const auto index = (int) (past - offsets.begin());
    // With carets at 0, 10 and 20, an x of 14 gives the caret at 10; at 15, halfway, the later one
    // wins.
    return target - *(past - 1) < *past - target ? index - 1 : index;
}
