#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include "SysexReader.h"

/** Draws a list of presets, one row per reader with its number and name, the active row
    in amber and modified rows in italics. The rows drawn start so that the active row is
    in view. */
struct PresetListPainter
{
    static constexpr int rowHeight = 18;

    static void paint (juce::Graphics&, juce::Rectangle<int> area, const juce::OwnedArray<SysexReader>& rows,
                       int activeRow, const std::function<bool (int row)>& isModified);

    /** The first row drawn when `visibleRows` rows fit. */
    static int firstRowShown (int activeRow, int numRows, int visibleRows);
};
