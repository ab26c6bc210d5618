#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Combo boxes in the sans-serif face; everything but the font is the base look's. */
class ComboboxGothamBookFont : public juce::LookAndFeel_V2
{
public:
    ComboboxGothamBookFont();

    juce::Font getComboBoxFont (juce::ComboBox&) override;

    /** Open to the owner, which may give it another height. */
    juce::Font font;
};
