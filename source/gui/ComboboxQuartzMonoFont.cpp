#include "ComboboxQuartzMonoFont.h"
#include "ComboBoxArrow.h"
#include "DisplayColours.h"
#include "EmbeddedFonts.h"
#include "LookMetrics.h"

ComboboxQuartzMonoFont::ComboboxQuartzMonoFont()
    : ComboboxQuartzMonoFont (Variant { DisplayColours::amber(), 1.0f, 0.5f, 0.35f, 0.65f })
{
}

ComboboxQuartzMonoFont::ComboboxQuartzMonoFont (Variant v)
    : font (EmbeddedFonts::display (LookMetrics::displayFontHeight)),
      colour (DisplayColours::amber()),
      variant (v)
{
}

void ComboboxQuartzMonoFont::drawComboBox (juce::Graphics& g, int, int, bool, int buttonX, int buttonY,
                                           int buttonW, int buttonH, juce::ComboBox& box)
{
    if (! box.isEnabled())
        return;

    g.setColour (colour);
    g.fillPath (ComboBoxArrow::downward (buttonX, buttonY, buttonW, buttonH, variant.arrowBase, variant.arrowTip));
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
    drawText (g, label, label.getText());
}

void ComboboxQuartzMonoFont::drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box, juce::Label& label)
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin (label.getPosition());
    drawText (g, label, box.getTextWhenNothingSelected());
}

void ComboboxQuartzMonoFont::drawText (juce::Graphics& g, const juce::Label& label, const juce::String& text)
{
    g.setColour (variant.text.withMultipliedAlpha (label.isEnabled() ? variant.enabledAlpha : variant.disabledAlpha));

    const auto scale = (float) label.getHeight() / 16.0f;
    font.setHeight (LookMetrics::comboLabelFontPerUnit * scale);
    g.setFont (font);
    g.drawSingleLineText (text.substring (0, 24), (int) (2.0f * scale), (int) (15.0f * scale));
}
