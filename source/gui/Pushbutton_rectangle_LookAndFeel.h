#pragma once

#include "ImageStripButtonLook.h"

/** The rectangular push button (36 × 24 frames). */
class Pushbutton_rectangle_LookAndFeel : public ImageStripButtonLook
{
public:
    Pushbutton_rectangle_LookAndFeel();

    /** Draws from another strip of the same layout instead of the embedded one. */
    explicit Pushbutton_rectangle_LookAndFeel (juce::Image strip);
};
