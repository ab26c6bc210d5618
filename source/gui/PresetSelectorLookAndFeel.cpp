/*
 * Draws a preset name over one or two lines, with font height and baselines derived from the same
 * scale.
 */
#include "PresetSelectorLookAndFeel.h"
#include "LookMetrics.h"

PresetSelectorLookAndFeel::PresetSelectorLookAndFeel()
    : DisplaySelectorLookAndFeel (LookMetrics::presetSelectorFontHeight)
{
}

juce::Font PresetSelectorLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    font.setHeight (LookMetrics::selectorComboBoxFontHeight);
    return juce::Font (LookMetrics::selectorComboBoxFontHeight);
}

void PresetSelectorLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    if (! prepareLabel (g, label))
        return;

    const auto scale = parentScale (label, 40.0f);
    // The font member is also resized by getComboBoxFont, so its height is set again at each draw.
    font.setHeight (LookMetrics::presetLabelFontPerUnit * scale);
    g.setFont (font);

    const auto text = label.getText();
    drawTextLine (g, text, 0, charactersPerLine, LookMetrics::presetFirstLineX,
                  (int) (LookMetrics::presetFirstBaselinePerUnit * scale));

    // Twelve characters stay on one line; a thirteenth starts the second, whose baseline is 32 at
    // scale 1 against 15 for the first.
    if (text.length() > charactersPerLine)
        drawTextLine (g, text, charactersPerLine, charactersPerLine, LookMetrics::presetSecondLineX,
                      (int) (LookMetrics::presetSecondBaselinePerUnit * scale));
}
