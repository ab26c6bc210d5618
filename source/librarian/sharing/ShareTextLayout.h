#pragma once

#include <string>
#include <vector>
#include <juce_gui_basics/juce_gui_basics.h>

/** Where each character of a text field's text lies: its lines, wrapped at whitespace to a
    width (a word wider than the line is broken where it no longer fits), and the distance of
    each character from its line's start. The whole text is measured in one pass, so laying
    it out costs in proportion to its length however long its words are. */
class ShareTextLayout
{
public:
    struct Line
    {
        int start = 0, end = 0;   // characters [start, end); a line feed that ends the line is not in it
    };

    /** Lays `text` out in `font`; `wrapWidth` 0 keeps each line whole however wide. */
    void layOut (const std::u32string& text, const juce::Font& font, float wrapWidth);
    /** Lays the `text` last laid out again at another width, with the measures it has. */
    void wrap (const std::u32string& text, float wrapWidth);

    const std::vector<Line>& getLines() const noexcept   { return lines; }
    /** The line that holds the caret before `index`: at a wrap, the line the character begins. */
    int lineOf (int index) const;
    /** From the start of its line to the caret before `index` on `line`. */
    float xOf (int line, int index) const;
    /** The caret position on `line` nearest to `x`. */
    int indexAt (int line, float x) const;
    /** The widest line, without the whitespace a wrap leaves at a line's end. */
    float getWidth() const noexcept   { return widest; }

private:
    int endOfLineFrom (const std::u32string& text, int start, float wrapWidth) const;

    std::vector<Line> lines;
    /** Distance from the text's start to each caret position, as if it were one line. */
    std::vector<float> offsets;
    float widest = 0.0f;
};
