#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The Setup page's pitch variance field: a slider that takes the drags, with a label
    filling it that shows the value. The label takes no clicks. */
class SetupVarianceSlider : public juce::Slider
{
public:
    explicit SetupVarianceSlider (const juce::String& name);

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Label* getLabel() noexcept  { return &value_l; }

private:
    juce::Label value_l;
};
