#pragma once

#include <juce_core/juce_core.h>

/** How ports are named to the user and in the settings: a name that repeats in a listing gets
    a number from its second occurrence on ("USB MIDI", "USB MIDI 2"), so every port keeps a
    name of its own. Both the direct routes and the port handler's client use it. */
struct PortNames
{
    static juce::StringArray numberRepeated (juce::StringArray names);
};
