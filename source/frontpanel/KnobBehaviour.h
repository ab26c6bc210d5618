#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** How the pages' knobs follow the mouse, as the user chose it in the setting "KnobBehavior";
    shared so that every page turns its knobs the same way. */
struct KnobBehaviour
{
    /** Gives a rotary slider the drag style "Rotary", "Vertical" or "Horizontal" asks for.
        Bars, wheels and switches keep their style, and so does a knob for any other text. */
    static void apply (juce::Slider&, const juce::String& behaviour);
};
