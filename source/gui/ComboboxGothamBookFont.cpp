/*
 * Hands out one stored font for combo boxes, whatever the box's own height.
 */
#include "ComboboxGothamBookFont.h"
#include "EmbeddedFonts.h"
#include "LookMetrics.h"

ComboboxGothamBookFont::ComboboxGothamBookFont()
    : font (EmbeddedFonts::sans (LookMetrics::sansFontHeight))
{
}

juce::Font ComboboxGothamBookFont::getComboBoxFont (juce::ComboBox&)
{
    return font;
}
