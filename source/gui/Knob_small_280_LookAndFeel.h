#pragma once

#include "ImageStripKnobLook.h"

/** The small knob: 128 frames of 72 × 78 over a 280-degree sweep. */
class Knob_small_280_LookAndFeel : public ImageStripKnobLook
{
public:
    Knob_small_280_LookAndFeel();

    /** Draws from another strip of the same layout instead of the embedded one. */
    explicit Knob_small_280_LookAndFeel (juce::Image strip);
};
