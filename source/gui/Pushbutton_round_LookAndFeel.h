#pragma once

#include "ImageStripButtonLook.h"

/** The round push button (26 × 26 frames). */
class Pushbutton_round_LookAndFeel : public ImageStripButtonLook
{
public:
    Pushbutton_round_LookAndFeel();

    /** Draws from another strip of the same layout instead of the embedded one. */
    explicit Pushbutton_round_LookAndFeel (juce::Image strip);
};
