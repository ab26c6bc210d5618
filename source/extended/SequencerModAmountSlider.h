#pragma once

#include <optional>
#include "LabelledSlider.h"

/** The sequencer's modulation amount field: 0..16383 shown as a whole percentage of 16384,
    "OFF" where that percentage is 0, dragged vertically or typed as a percentage after a
    double-click. Range and style come from the page. */
class SequencerModAmountSlider : public LabelledSlider,
                                 private juce::Value::Listener,
                                 private juce::Label::Listener
{
public:
    explicit SequencerModAmountSlider (const juce::String& name);
    ~SequencerModAmountSlider() override;

    /** "OFF" or the whole percentage, as the field shows the value. */
    static juce::String textFor (double value);

    /** The value a typed text stands for, or nothing when it holds no usable number. */
    static std::optional<double> valueForTyped (const juce::String& typed);

    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    using juce::Slider::valueChanged;
    void valueChanged (juce::Value&) override;
    void labelTextChanged (juce::Label*) override;
    void showValue();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerModAmountSlider)
};
