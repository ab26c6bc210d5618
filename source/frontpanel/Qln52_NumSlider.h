#pragma once

#include "LabelledSlider.h"

/** A small numeric field: a slider showing its value as a number, optionally over a bar
    that shows where the value lies, and taking a typed number on a double-click. An offset
    lets the number shown differ from the value held (0..7 shown as 1..8). Range, style and
    listeners come from the owner through the slider's own interface. */
class Qln52_NumSlider : public LabelledSlider,
                        private juce::Value::Listener,
                        private juce::Label::Listener
{
public:
    explicit Qln52_NumSlider (const juce::String& name);
    ~Qln52_NumSlider() override;

    /** Shows the plain bar, or with `centred` a bar drawn from the middle of a 0..255 range. */
    void setDisplayBar (bool bar, bool centred);

    /** Sets the value to -offset without telling the listeners; the label follows only when
        that really changes the value. */
    void setOffset (int newOffset);
    int getOffset() const noexcept  { return offset; }

    juce::Slider* getSliderBar() noexcept  { return &sliderBar; }

    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    using juce::Slider::valueChanged;
    void valueChanged (juce::Value&) override;
    void labelTextChanged (juce::Label*) override;
    void showValue();
    void paintCentredBar (juce::Graphics&);

    // Built without a text box: the box is made once, after the colours it copies are set.
    juce::Slider sliderBar { juce::Slider::LinearBar, juce::Slider::NoTextBox };
    int offset = 0;
    bool displayBar = false, centredBar = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Qln52_NumSlider)
};
