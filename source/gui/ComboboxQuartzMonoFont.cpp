/*
 * Draws combo boxes as a display read-out: the arrow comes from drawComboBox, and both the chosen
 * text and the prompt go through drawText. Text colour, transparency and arrow proportions come
 * from the Variant a subclass may pass, while the arrow's colour is the public member.
 */
#include "ComboboxQuartzMonoFont.h"
#include "ComboBoxArrow.h"
#include "DisplayColours.h"
#include "EmbeddedFonts.h"
#include "LookMetrics.h"
#include "SegmentText.h"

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
    // A disabled box shows no arrow; its text is still drawn, at the disabled alpha.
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
    // The editor shows the text while it is typed, so drawing it here would show it twice.
    if (label.isBeingEdited())
        return;

    label.setMinimumHorizontalScale (1.0f);
    drawText (g, label, label.getText(), false);
}

/** A prompt is a sentence, not a port name: it is shown whole, smaller where it must be. */
void ComboboxQuartzMonoFont::drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box, juce::Label& label)
{
    const juce::Graphics::ScopedSaveState saved (g);
    // The graphics context is the box's, but drawText measures from the label's corner.
    g.setOrigin (label.getPosition());
    drawText (g, label, box.getTextWhenNothingSelected(), true);
}

void ComboboxQuartzMonoFont::drawText (juce::Graphics& g, const juce::Label& label, const juce::String& text, bool fitWhole)
{
    g.setColour (variant.text.withMultipliedAlpha (label.isEnabled() ? variant.enabledAlpha : variant.disabledAlpha));

    const auto scale = (float) label.getHeight() / 16.0f;
    // A label 24 pixels high has a scale of 1.5: the margin is 3 and the baseline 22.
    const auto left = (int) (2.0f * scale);
    font.setHeight (LookMetrics::comboLabelFontPerUnit * scale);
    const auto shown = SegmentText::withLetterWideBlanks (fitWhole ? text : text.substring (0, 24), font);

    // With 100 pixels of room, text 125 wide is drawn at 0.8 of its height.
    if (const auto room = (float) (label.getWidth() - 2 * left), width = font.getStringWidthFloat (shown); fitWhole && width > room)
        font.setHeight (font.getHeight() * room / width);

    g.setFont (font);
    g.drawSingleLineText (shown, left, (int) (15.0f * scale));
}
