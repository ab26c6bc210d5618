#pragma once

#include <juce_core/juce_core.h>

/** Whether a desktop file chooser program (zenity or kdialog) is installed, found on the
    PATH as the shell finds it. The framework asks by running `which` for each, and a
    process as large as a host takes a long while to start one: the first chooser a host's
    editor opened held the message thread for several frames. */
struct DesktopChooserPrograms
{
    /** Looked up once per process. */
    static bool anyInstalled();

    /** An executable file named `program` in one of the PATH's folders. */
    static bool isOnPath (const juce::String& program);
};
