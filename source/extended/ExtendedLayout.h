#pragma once

#include <juce_graphics/juce_graphics.h>
#include <array>

/** The extended page's children in creation order (also their stacking and deletion order),
    each with its kind and its place as fractions of the page's size. The page builds its
    controls from this table, lays them out with it, and the background artwork puts its
    captions, wells and tracks where it says. */
struct ExtendedLayout
{
    enum class Kind
    {
        attackCurve,   // two stacked LEDs over a cycling button
        bfMode,        // two LEDs either side of a cycling button
        wheel,         // vertical wheel
        knob,          // rotary knob dragged up and down
        circularKnob,  // rotary knob dragged round
        bar,           // horizontal bar of the page's own knob class
        plainBar,      // horizontal bar of the framework's plain slider
        chooser,
        toggle,
        popValue       // the value pop-up; no parameter
    };

    struct Row
    {
        const char* name;
        Kind kind;
        float x, y, w, h;
    };

    static constexpr int numRows = 54;
    static const std::array<Row, numRows>& rows();

    /** The row's bounds on a page of this size: each product formed in single precision and
        rounded to the nearest integer, with no minimum size. */
    static juce::Rectangle<int> boundsOf (const Row& row, int pageWidth, int pageHeight);

    static bool isSlider (Kind kind);
};
