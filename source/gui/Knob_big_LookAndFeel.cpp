/*
 * Loads the embedded knob_big strip and hands it to the inherited knob look, which takes care of
 * drawing.
 */
#include "Knob_big_LookAndFeel.h"
#include "BinaryData.h"
#include "ImageStrip.h"

Knob_big_LookAndFeel::Knob_big_LookAndFeel()
    : Knob_big_LookAndFeel (ImageStrip::load (BinaryData::knob_big_png, BinaryData::knob_big_pngSize))
{
}

Knob_big_LookAndFeel::Knob_big_LookAndFeel (juce::Image strip)
    : ImageStripKnobLook (std::move (strip))
{
}
