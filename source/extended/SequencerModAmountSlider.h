#pragma once

#include "LabelledSlider.h"

/** The sequencer's modulation amount field; its font keeps its height. */
class SequencerModAmountSlider : public LabelledSlider
{
public:
    explicit SequencerModAmountSlider (const juce::String& name);
};
