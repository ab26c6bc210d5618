/*
 * Looks through the PATH's folders for an executable file and remembers the answer for the two
 * chooser programs.
 */
#include "DesktopChooserPrograms.h"
#include <sys/stat.h>
#include <unistd.h>

bool DesktopChooserPrograms::anyInstalled()
{
    // A program installed later is not noticed until the process restarts.
    static const bool installed = isOnPath ("zenity") || isOnPath ("kdialog");
    return installed;
}

bool DesktopChooserPrograms::isOnPath (const juce::String& program)
{
    juce::StringArray folders;
    folders.addTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", "");

    for (const auto& folder : folders)
    {
        // An empty entry is the current folder, as the shell takes it.
        const auto candidate = ((folder.isEmpty() ? juce::String (".") : folder) + "/" + program).toStdString();
        struct stat entry {};

        // Folders can carry the execute permission too, so the file type is checked as well.
        if (::stat (candidate.c_str(), &entry) == 0 && S_ISREG (entry.st_mode) && ::access (candidate.c_str(), X_OK) == 0)
            return true;
    }

    return false;
}
