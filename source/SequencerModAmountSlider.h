#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The sequencer's modulation amount field: a slider that takes the drags, with a label
    covering it that shows the amount. The label takes no clicks. */
class SequencerModAmountSlider : public juce::Slider
{
public:
    explicit SequencerModAmountSlider (const juce::String& name);

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Label* getLabel() noexcept  { return &amount_l; }

private:
    juce::Label amount_l { "new label" };
};
