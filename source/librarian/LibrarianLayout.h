#pragma once

#include <juce_graphics/juce_graphics.h>
#include <array>

/** Where everything on the librarian page sits, as proportions of the page's size. The page
    creates its children in the order of the rows (which is also their stacking and deletion
    order) and places them from this table; the artwork generator prints the captions of the
    page's background from the same places, so a caption cannot drift away from its control. */
struct LibrarianLayout
{
    static constexpr int designWidth = 1440, designHeight = 750;

    /** A child of the page, by member name, at proportions x, y, width, height. */
    struct Row
    {
        const char* name;
        float x, y, w, h;
    };

    static constexpr int numRows = 18;
    static const std::array<Row, numRows>& rows();
    /** The row of that name; asserts and returns the first row for an unknown name. */
    static const Row& row (const char* name);

    /** The row's bounds on a page of this size: each product formed in single precision and
        rounded to the nearest integer. */
    static juce::Rectangle<int> boundsOf (const Row& row, int pageWidth, int pageHeight);
    static juce::Rectangle<int> bounds (const char* name, int pageWidth, int pageHeight);

    /** The lists' scroll bars grow with the page: 16 pixels at the design width. */
    static int scrollBarThickness (int pageWidth)   { return 16 * pageWidth / designWidth; }

    enum class Place
    {
        title,          // over the panes `anchor`..`last`, at the top of the page
        below,          // centred under its control
        header,         // inside a column header, left; when `last` names a sort arrow, ending before it
        columnHeader    // over a pane's column, starting `start` of the pane's width in
    };

    /** A caption printed on the background, in capitals. */
    struct Caption
    {
        const char* text;
        Place place;
        const char* anchor;
        const char* last;
        float start;
    };

    static constexpr int numCaptions = 15;
    static const std::array<Caption, numCaptions>& captions();

    /** Where the caption's text goes at the design size, and how it lines up there. */
    static juce::Rectangle<float> captionArea (const Caption&);
    static juce::Justification captionJustification (const Caption&);
    /** The height of the caption's capitals at the design size. */
    static float captionCapitals (const Caption&);

    /** The strips behind the column captions at the design size: the folder pane's, the
        preset table's and the bank table's. */
    static std::array<juce::Rectangle<float>, 3> headerStrips();
};
