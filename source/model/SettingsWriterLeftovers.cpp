/*
 * Finds the temporary files that settings writers left in a folder, by listing its raw names,
 * matching each against the two settings names, and keeping those that are regular files.
 */
#include "SettingsWriterLeftovers.h"
#include "CheckedListing.h"
#include "DataFolder.h"
#include <cstring>
#include <sys/stat.h>

namespace
{
    /** Past "prefix" when the text starts with it, else nullptr. */
    const char* after (const char* text, const char* prefix)
    {
        const auto length = std::strlen (prefix);
        return std::strncmp (text, prefix, length) == 0 ? text + length : nullptr;
    }

    bool isLeftoverOf (const char* name, const char* settingsName)
    {
        const auto* rest = after (name, settingsName);

        // The second call starts where the first stopped, so "_temp" must follow the settings name
        // directly.
        if (rest == nullptr || (rest = after (rest, "_temp")) == nullptr)
            return false;

        const auto* digits = rest;

        while ((*rest >= '0' && *rest <= '9') || (*rest >= 'a' && *rest <= 'f'))
            ++rest;

        const auto count = rest - digits;
        // One to eight lowercase hex digits fit a 32-bit number: "_temp1a2f.prefs" counts 4 and
        // matches, while "_temp.prefs" counts 0 and does not. Comparing the whole remainder
        // rejects anything after the extension.
        return count >= 1 && count <= 8 && std::strcmp (rest, ".prefs") == 0;
    }

    bool isRegularFile (const std::string& path)
    {
        struct stat status {};
        // lstat does not follow a symbolic link, so a link with a matching name is left out.
        return ::lstat (path.c_str(), &status) == 0 && S_ISREG (status.st_mode);
    }
}

bool SettingsWriterLeftovers::isLeftoverName (const char* name)
{
    const auto* visible = name[0] == '.' ? name + 1 : name;

    return isLeftoverOf (visible, DataFolder::pluginSettingsName)
        || isLeftoverOf (visible, DataFolder::standaloneSettingsName);
}

juce::StringArray SettingsWriterLeftovers::namesIn (const juce::File& folder)
{
    juce::StringArray names;
    const std::string folderPath = folder.getFullPathName().toStdString();

    // Nothing is removed from a folder that cannot be listed.
    for (const auto& name : CheckedListing::rawNamesOf (folderPath).value_or (std::vector<std::string>()))
        if (isLeftoverName (name.c_str()) && isRegularFile (folderPath + "/" + name))
            names.add (name);

    return names;
}
