#pragma once

#include <juce_graphics/juce_graphics.h>
#include <vector>

/** Where everything on the sequencer page sits, as proportions of the page's size: the page
    places its children from this table, the artwork generator prints the headings and
    captions of the background beside the same places, and the tests read it back. */
struct SequencerLayout
{
    static constexpr int designWidth = 1440, designHeight = 328;
    static constexpr int numColumns = 16;

    /** A child of the page, by member name, at proportions x, y, width, height. */
    struct Place
    {
        const char* name;
        float x, y, width, height;
    };

    /** Printed on the background: a heading over the controls `first`..`last`, or a
        caption under them. */
    struct Caption
    {
        const char* text;
        const char* first;
        const char* last;
        bool heading;
    };

    static const std::vector<Place>& places();
    static const Place& place (const char* name);

    /** Column n (0..15). */
    static Place column (int n);

    static const std::vector<Caption>& captions();

    /** The row captions beside the columns, with their tops and heights in column
        proportions (the step column's own rows). */
    struct RowCaption
    {
        const char* text;
        float y, height;
    };
    static const std::vector<RowCaption>& rowCaptions();

    /** A place on a page of that size, each edge the proportion times the size, rounded. */
    static juce::Rectangle<int> bounds (const Place&, int width, int height);
};
