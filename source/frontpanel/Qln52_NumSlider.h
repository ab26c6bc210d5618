#pragma once

#include "LabelledSlider.h"

/** A small numeric field of the pages. */
class Qln52_NumSlider : public LabelledSlider
{
public:
    explicit Qln52_NumSlider (const juce::String& name);
};
