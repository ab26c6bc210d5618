/*
 * Supplies the base switch look with a strip, embedded or given by the caller, and the position
 * count of 6.
 */
#include "Chickenhead_x6_LookAndFeel.h"
#include "BinaryData.h"
#include "ImageStrip.h"

Chickenhead_x6_LookAndFeel::Chickenhead_x6_LookAndFeel()
    : Chickenhead_x6_LookAndFeel (ImageStrip::load (BinaryData::chickenhead_x6_png, BinaryData::chickenhead_x6_pngSize))
{
}

Chickenhead_x6_LookAndFeel::Chickenhead_x6_LookAndFeel (juce::Image strip)
    : ImageStripSwitchLook (std::move (strip), 6)
{
}
