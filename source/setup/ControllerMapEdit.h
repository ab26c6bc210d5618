#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The one change the CC grid makes to the processor's controller map (one property per
    controller number, holding the description assigned or empty for none). */
struct ControllerMapEdit
{
    /** Puts the description on the controller. A description sits on one controller at
        most: any other controller that held it stays in the map, unassigned, so that the
        whole map sent afterwards tells the instrument to let go of it as well. Choosing
        no description (empty) touches no other controller. */
    static void assign (juce::ValueTree& map, int controller, const juce::String& description);
};
