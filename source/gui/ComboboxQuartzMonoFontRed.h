#pragma once

#include "ComboboxQuartzMonoFont.h"

/** The port chooser's warning look: the display read-out with its text in translucent red
    and the arrow lower in the button, for a port that is not present. */
class ComboboxQuartzMonoFontRed : public ComboboxQuartzMonoFont
{
public:
    ComboboxQuartzMonoFontRed();
};
