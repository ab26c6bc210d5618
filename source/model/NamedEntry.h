#pragma once

#include <juce_core/juce_core.h>

/** The entry of a folder that a user's name names. The framework's `getChildFile` takes a
    name that begins with "~" for a home folder ("~Pad.syx" would be looked for as user
    "Pad.syx"'s home); a user's name is a name in the folder, whatever its first letter. */
struct NamedEntry
{
    /** `name` in `folder`; a name with "/" in it is a path below `folder`, one that begins
        with "/" a path of its own. */
    static juce::File in (const juce::File& folder, const juce::String& name);
};
