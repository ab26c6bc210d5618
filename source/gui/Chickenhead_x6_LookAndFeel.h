#pragma once

#include "ImageStripSwitchLook.h"

/** The six-position rotary switch (76 × 88 frames). */
class Chickenhead_x6_LookAndFeel : public ImageStripSwitchLook
{
public:
    Chickenhead_x6_LookAndFeel();

    /** Draws from another strip of the same layout instead of the embedded one. */
    explicit Chickenhead_x6_LookAndFeel (juce::Image strip);
};
