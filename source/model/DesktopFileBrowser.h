#pragma once

#include <juce_core/juce_core.h>

/** Shows a file or folder in the desktop's file browser. The framework's own call hands the
    path to a shell inside double quotes, where a folder named like "$(command)" would run
    that command; here the opener is started with the path as one argument, no shell between. */
struct DesktopFileBrowser
{
    /** Opens the folder itself, or the folder holding the file. False when there is no such
        folder or no opener ("xdg-open" on the search path) could be started. */
    static bool reveal (const juce::File& item);

    /** The program found on the search path ($PATH) under this name; File() when none. */
    static juce::File findOnSearchPath (const juce::String& programName);
};
