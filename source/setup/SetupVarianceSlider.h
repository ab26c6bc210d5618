#pragma once

#include "LabelledSlider.h"

/** The Setup page's pitch variance field. */
class SetupVarianceSlider : public LabelledSlider
{
public:
    explicit SetupVarianceSlider (const juce::String& name);
};
