#pragma once

#include "ImageStripKnobLook.h"

/** The big knob: 128 frames of 126 × 126. */
class Knob_big_LookAndFeel : public ImageStripKnobLook
{
public:
    Knob_big_LookAndFeel();

    /** Draws from another strip of the same layout instead of the embedded one. */
    explicit Knob_big_LookAndFeel (juce::Image strip);
};
