#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A slider that takes the drags, with a label covering it that shows the number. The label
    takes no clicks, so every press reaches the slider. The numeric fields of the pages
    differ only in how their label looks. */
class LabelledSlider : public juce::Slider
{
public:
    struct LabelStyle
    {
        juce::String labelName;
        float fontHeight = 14.0f;
        juce::Justification justification = juce::Justification::centred;
        juce::Colour textColour, editorBackground = juce::Colours::transparentBlack;
        float minimumHorizontalScale = 0.0f;    // 0: the label's own default
        bool fontFollowsHeight = true;          // the font height is the field's height / 1.6
        int width = 55, height = 20;
        bool displayFontKeepsLabelHeight = true;    // else the look's display font at its own height
    };

    LabelledSlider (const juce::String& name, const LabelStyle& style);

    void paint (juce::Graphics&) override {}
    void resized() override;

    juce::Label* getLabel() noexcept  { return &label; }
    bool displayFontKeepsLabelHeight() const noexcept  { return keepsLabelHeight; }

private:
    juce::Label label;
    const bool fontFollowsHeight, keepsLabelHeight;
};
