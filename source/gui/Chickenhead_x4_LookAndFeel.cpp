/*
 * Supplies the base switch look with a strip, embedded or given by the caller, and the position
 * count of 4.
 */
#include "Chickenhead_x4_LookAndFeel.h"
#include "BinaryData.h"
#include "ImageStrip.h"

Chickenhead_x4_LookAndFeel::Chickenhead_x4_LookAndFeel()
    : Chickenhead_x4_LookAndFeel (ImageStrip::load (BinaryData::chickenhead_x4_png, BinaryData::chickenhead_x4_pngSize))
{
}

Chickenhead_x4_LookAndFeel::Chickenhead_x4_LookAndFeel (juce::Image strip)
    : ImageStripSwitchLook (std::move (strip), 4)
{
}
