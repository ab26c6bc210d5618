/*
 * Draws a read-only window onto a bank's rows, as many as fit the area, placed so that the active
 * row is in view. Modified rows are in italics and the active one in amber.
 */
#include "PresetListPainter.h"
#include "DisplayColours.h"
#include "EmbeddedFonts.h"

void PresetListPainter::paint (juce::Graphics& g, juce::Rectangle<int> area, const juce::OwnedArray<SysexReader>& rows,
                               int activeRow, const std::function<bool (int row)>& isModified)
{
    g.setColour (juce::Colour (0xff121315));
    g.fillRect (area);
    g.setColour (juce::Colour (0xff3a3d42));
    g.drawRect (area);

    // Whole rows only, but at least one even when the area is lower than a row.
    const auto visibleRows = juce::jmax (1, area.getHeight() / rowHeight);
    const auto first = firstRowShown (activeRow, rows.size(), visibleRows);
    auto font = EmbeddedFonts::sans (13.0f);

    for (int row = first; row < juce::jmin (rows.size(), first + visibleRows); ++row)
    {
        const auto line = juce::Rectangle<int> (area.getX() + 6, area.getY() + (row - first) * rowHeight,
                                                area.getWidth() - 12, rowHeight);
        const bool modified = isModified != nullptr && isModified (row);
        g.setFont (modified ? font.italicised() : font);
        g.setColour (row == activeRow ? DisplayColours::amber() : juce::Colour (0xffc8ccd2));
        g.drawText (juce::String (row + 1).paddedLeft ('0', 3) + "  " + rows[row]->getPresetName(),
                    line, juce::Justification::centredLeft, true);
    }
}

int PresetListPainter::firstRowShown (int activeRow, int numRows, int visibleRows)
{
    // Also taken when no row is active and activeRow is negative.
    if (activeRow < visibleRows)
        return 0;

    // Centres the active row but stops at the list's end: with 128 rows and 20 visible, row 50
    // gives 40, while row 125 gives 115, cut to 108.
    return juce::jlimit (0, juce::jmax (0, numRows - visibleRows), activeRow - visibleRows / 2);
}
