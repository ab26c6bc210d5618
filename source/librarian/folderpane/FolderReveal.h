#pragma once

#include <juce_core/juce_core.h>

/** Opens a folder in the desktop's file browser. The path goes to the opener as one argument,
    never through a shell, so no folder name (quotes, "$(...)", back quotes) can become a
    command, which the framework's own reveal allows on Linux. */
struct FolderReveal
{
    /** True when the opener was started; it runs on its own and is never waited for. */
    static bool show (const juce::File& folder);
};
