/*
 * Loads the embedded pushbutton_rectangle strip, or accepts one from the caller, and moves it into
 * the inherited button look for drawing.
 */
#include "Pushbutton_rectangle_LookAndFeel.h"
#include "BinaryData.h"
#include "ImageStrip.h"

Pushbutton_rectangle_LookAndFeel::Pushbutton_rectangle_LookAndFeel()
    : Pushbutton_rectangle_LookAndFeel (ImageStrip::load (BinaryData::pushbutton_rectangle_png, BinaryData::pushbutton_rectangle_pngSize))
{
}

Pushbutton_rectangle_LookAndFeel::Pushbutton_rectangle_LookAndFeel (juce::Image strip)
    : ImageStripButtonLook (std::move (strip))
{
}
