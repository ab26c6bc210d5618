#pragma once

#include <juce_core/juce_core.h>

/** Named pipes live in a folder that only the user can open, so no other account can read
    them, write into them or pose as a peer. */
struct PrivatePipes
{
    /** The full path for a pipe of this name; the folder is created with owner-only access.
        Empty when no such folder can be had. */
    static juce::String pathFor (const juce::String& pipeName);

    static juce::File folder();
};
