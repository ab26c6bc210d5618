#pragma once

#include <juce_core/juce_core.h>

/** Whether a desktop file chooser program (zenity or kdialog) is installed, found on the
    PATH as the shell finds it. The framework asks by running `which` for each; starting a
    program from a process as large as a host takes frames, which the first chooser of the
    process would hold the message thread for. */
struct DesktopChooserPrograms
{
    /** Looked up once per process. */
    static bool anyInstalled();

    /** An executable file named `program` in one of the PATH's folders. */
    static bool isOnPath (const juce::String& program);
};
