#pragma once

#include <juce_core/juce_core.h>

/** The temporary files the settings writers make beside a settings file: the framework's
    "<name>_temp<hex>.prefs" and, hidden, ".<name>_temp<hex>.prefs" from the first start's
    copy of the defaults. The folder is read entry by entry and each name's bytes are matched
    as they are, so that a name that is not text never becomes one. */
struct SettingsWriterLeftovers
{
    /** True only for exactly such a name of one of the two settings files. */
    static bool isLeftoverName (const char* name);

    /** The names of the regular files in the folder that are such leftovers. */
    static juce::StringArray namesIn (const juce::File& folder);
};
