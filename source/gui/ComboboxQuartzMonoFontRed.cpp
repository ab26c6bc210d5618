/*
 * Passes other colours and proportions to the base read-out, which does the drawing.
 */
#include "ComboboxQuartzMonoFontRed.h"

ComboboxQuartzMonoFontRed::ComboboxQuartzMonoFontRed()
    : ComboboxQuartzMonoFont (Variant { juce::Colour (255, 0, 0), 0.6f, 0.4f, 0.5f, 0.8f })
{
}
