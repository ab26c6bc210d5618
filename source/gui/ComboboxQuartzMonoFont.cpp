#include "ComboboxQuartzMonoFont.h"
#include "ComboBoxArrow.h"
#include "DisplayColours.h"
#include "EmbeddedFonts.h"
#include "LookMetrics.h"

ComboboxQuartzMonoFont::ComboboxQuartzMonoFont()
    : font (EmbeddedFonts::display (LookMetrics::displayFontHeight)),
      colour (DisplayColours::amber())
{
}

void ComboboxQuartzMonoFont::drawComboBox (juce::Graphics& g, int, int, bool, int buttonX, int buttonY,
                                           int buttonW, int buttonH, juce::ComboBox& box)
{
    if (! box.isEnabled())
        return;

    g.setColour (colour);
    g.fillPath (ComboBoxArrow::downward (buttonX, buttonY, buttonW, buttonH));
}

juce::Font ComboboxQuartzMonoFont::getComboBoxFont (juce::ComboBox& box)
{
    font.setHeight (LookMetrics::comboBoxFontPerUnit * ((float) box.getHeight() / 16.0f));
    return font;
}

void ComboboxQuartzMonoFont::drawLabel (juce::Graphics& g, juce::Label& label)
{
    if (label.isBeingEdited())
        return;

    label.setMinimumHorizontalScale (1.0f);
    g.setColour (colour.withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));

    const auto scale = (float) label.getHeight() / 16.0f;
    font.setHeight (LookMetrics::comboLabelFontPerUnit * scale);
    g.setFont (font);
    g.drawSingleLineText (label.getText().substring (0, 24), (int) (2.0f * scale), (int) (15.0f * scale));
}
