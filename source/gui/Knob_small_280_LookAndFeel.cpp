/*
 * Loads the embedded knob_small_280 strip, or takes one from the caller, and moves it into the
 * inherited knob look.
 */
#include "Knob_small_280_LookAndFeel.h"
#include "BinaryData.h"
#include "ImageStrip.h"

Knob_small_280_LookAndFeel::Knob_small_280_LookAndFeel()
    : Knob_small_280_LookAndFeel (ImageStrip::load (BinaryData::knob_small_280_png, BinaryData::knob_small_280_pngSize))
{
}

Knob_small_280_LookAndFeel::Knob_small_280_LookAndFeel (juce::Image strip)
    : ImageStripKnobLook (std::move (strip))
{
}
