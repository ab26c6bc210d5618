/*
 * Draws the category box's text with the one font inherited from the display look, so each method
 * sets the height it needs before using it.
 */
#include "CategorySelectorLookAndFeel.h"
#include "LookMetrics.h"

CategorySelectorLookAndFeel::CategorySelectorLookAndFeel()
    : DisplaySelectorLookAndFeel (LookMetrics::categorySelectorFontHeight)
{
}

juce::Font CategorySelectorLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    font.setHeight (LookMetrics::selectorComboBoxFontHeight);
    return font;
}

void CategorySelectorLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // Nothing is drawn when the base look's preparation declines the label.
    if (! prepareLabel (g, label))
        return;

    const auto scale = parentScale (label, 20.0f);
    font.setHeight (LookMetrics::categoryLabelFontPerUnit * scale);
    g.setFont (font);
    drawTextLine (g, label.getText(), 0, charactersShown, LookMetrics::categoryLineX,
                  (int) (LookMetrics::categoryBaselinePerUnit * scale));
}
