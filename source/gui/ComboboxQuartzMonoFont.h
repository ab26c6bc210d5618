#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The amber display read-out for combo boxes: an amber arrow and the text in the display
    font, sized from the box or label height, with no background or outline of its own. */
class ComboboxQuartzMonoFont : public juce::LookAndFeel_V2
{
public:
    ComboboxQuartzMonoFont();

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    /** The prompt of a chooser with nothing chosen, drawn where and as a chosen text would be. */
    void drawComboBoxTextWhenNothingSelected (juce::Graphics&, juce::ComboBox&, juce::Label&) override;

    /** Its height is set again before every use, so one look serves boxes of any size. */
    juce::Font font;
    juce::Colour colour;

protected:
    /** What a variant of the read-out draws differently; the arrow stays amber. */
    struct Variant
    {
        juce::Colour text;
        float enabledAlpha, disabledAlpha;
        float arrowBase, arrowTip;      // fractions of the button's height
    };

    explicit ComboboxQuartzMonoFont (Variant);

private:
    /** `fitWhole` shows the whole text, made smaller when it is wider than the label;
        otherwise its first 24 characters at the full size. Either way a blank is a letter wide. */
    void drawText (juce::Graphics&, const juce::Label&, const juce::String& text, bool fitWhole);

    const Variant variant;
};
