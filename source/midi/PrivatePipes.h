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

    /** Makes path a folder only this user may enter. Whatever is already there is looked at
        without following it, and only a plain folder of this user is ever changed: a link
        in its place must not have its target opened up or shut. */
    static bool makeOwnerOnlyFolder (const juce::File& path);
};
