#pragma once

#include <juce_core/juce_core.h>

/** The temporary files our writers make beside what they write, left behind when the writer
    was killed before its rename: the settings writers' "<name>_temp<hex>.prefs" (hidden,
    ".<name>_temp<hex>.prefs", from the first start's copy of the defaults) of either settings
    file, and the atomic writer's hidden ".<name>_temp<hex>.syx" and ".<name>_temp<hex>.seq"
    beside presets, slot files, bank files and sequences. The folder is read entry by entry and
    each name's bytes are matched as they are, so that a name that is not text never becomes
    one. */
struct WriterLeftovers
{
    /** True only for exactly such a name. */
    static bool isLeftoverName (const char* name);

    /** The names of the regular files in the folder that are such leftovers. */
    static juce::StringArray namesIn (const juce::File& folder);
};
