#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>

/** Where each control of the Setup page sits, as fractions of the page's size, in the
    order the page creates its controls. The page lays its children out from it and the
    artwork generator draws the background's wells, tracks and captions from it, so the
    two cannot drift apart. */
struct SetupLayout
{
    struct Row
    {
        const char* control;
        float x, y, w, h;

        /** JUCE's proportions: each product in single precision, rounded to the nearest pixel. */
        juce::Rectangle<int> boundsIn (int width, int height) const
        {
            return { juce::roundToInt ((float) width * x), juce::roundToInt ((float) height * y),
                     juce::roundToInt ((float) width * w), juce::roundToInt ((float) height * h) };
        }
    };

    static constexpr int numControls = 54;
    static constexpr int designWidth = 1440, designHeight = 328;

    static const std::array<Row, numControls>& rows();

    /** The row of a control by the name it has in the table; nullptr for none. */
    static const Row* find (const juce::String& control);
};
