#pragma once

#include "ImageStripSwitchLook.h"

/** The four-position rotary switch (76 × 88 frames). */
class Chickenhead_x4_LookAndFeel : public ImageStripSwitchLook
{
public:
    Chickenhead_x4_LookAndFeel();

    /** Draws from another strip of the same layout instead of the embedded one. */
    explicit Chickenhead_x4_LookAndFeel (juce::Image strip);
};
