/*
 * Loads the embedded pushbutton_round strip, or accepts one from the caller, and moves it into the
 * inherited button look.
 */
#include "Pushbutton_round_LookAndFeel.h"
#include "BinaryData.h"
#include "ImageStrip.h"

Pushbutton_round_LookAndFeel::Pushbutton_round_LookAndFeel()
    : Pushbutton_round_LookAndFeel (ImageStrip::load (BinaryData::pushbutton_round_png, BinaryData::pushbutton_round_pngSize))
{
}

Pushbutton_round_LookAndFeel::Pushbutton_round_LookAndFeel (juce::Image strip)
    : ImageStripButtonLook (std::move (strip))
{
}
