#pragma once

#include "DisplaySelectorLookAndFeel.h"

/** The preset name box: the name in two display lines of up to 12 characters each,
    scaled with the box's height (designed at 40 pixels). */
class PresetSelectorLookAndFeel : public DisplaySelectorLookAndFeel
{
public:
    PresetSelectorLookAndFeel();

    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;

    static constexpr int charactersPerLine = 12;
};
