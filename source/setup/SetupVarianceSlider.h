#pragma once

#include "LabelledSlider.h"

/** The Setup page's pitch variance field: the setting 0..400 shown in cents with one
    decimal ("12.3 c"). Drags change it like any slider; a right-button press opens the
    number for typing, in cents. The value is what the instrument stores, ten per cent. */
class SetupVarianceSlider : public LabelledSlider,
                            private juce::Value::Listener,
                            private juce::Label::Listener
{
public:
    explicit SetupVarianceSlider (const juce::String& name);
    ~SetupVarianceSlider() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override {}

    /** The text shown for a value: 123 is "12.3 c". */
    static juce::String displayText (double value);

private:
    using juce::Slider::valueChanged;
    void valueChanged (juce::Value&) override;
    void labelTextChanged (juce::Label*) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SetupVarianceSlider)
};
