#pragma once

#include "DisplaySelectorLookAndFeel.h"

/** The category box: one display line of up to 24 characters, scaled with the box's
    height (designed at 20 pixels). */
class CategorySelectorLookAndFeel : public DisplaySelectorLookAndFeel
{
public:
    CategorySelectorLookAndFeel();

    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;

    static constexpr int charactersShown = 24;
};
