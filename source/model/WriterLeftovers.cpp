/*
 * Judges a file name by its bytes alone, then looks at the file itself only when the name matches.
 * namesIn passes each raw name of a folder to isLeftoverName, which tries the settings form and
 * then the atomic writer's form. Both forms end in the same test of the hex number between "_temp"
 * and the extension.
 */
#include "WriterLeftovers.h"
#include "CheckedListing.h"
#include "DataFolder.h"
#include <algorithm>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

namespace
{
    /** Past "prefix" when the text starts with it, else nullptr. */
    const char* after (const char* text, const char* prefix)
    {
        const auto length = std::strlen (prefix);
        return std::strncmp (text, prefix, length) == 0 ? text + length : nullptr;
    }

    bool isWriterNumber (const char* digits, const char* end)
    {
        // One to eight lower-case hex digits, as many as 32 bits can fill: "1f3a" passes, while an
        // empty number, "1F" and nine digits do not.
        const auto count = end - digits;
        return count >= 1 && count <= 8 && std::all_of (digits, end, [] (char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    }

    bool isSettingsLeftoverOf (const char* name, const char* settingsName)
    {
        const auto* rest = after (name, settingsName);

        if (rest == nullptr || (rest = after (rest, "_temp")) == nullptr)
            return false;

        // The number must end at the first dot and ".prefs" must be all that follows, so a name
        // ending in "_temp1f.prefs.bak" is refused.
        const auto* end = std::strchr (rest, '.');
        return end != nullptr && isWriterNumber (rest, end) && std::strcmp (end, ".prefs") == 0;
    }

    bool isSettingsLeftover (const char* name)
    {
        const auto* visible = name[0] == '.' ? name + 1 : name;

        return isSettingsLeftoverOf (visible, DataFolder::pluginSettingsName)
            || isSettingsLeftoverOf (visible, DataFolder::standaloneSettingsName);
    }

    /** ".<name>_temp<hex><extension>": the writer names its temporary file after the target,
        hidden, with the target's own extension. */
    bool isAtomicWriterLeftover (const char* name)
    {
        const auto length = std::strlen (name);
        // Dot, one character of name, "_temp", one digit and the extension make 12, as in
        // ".a_temp1.syx". The length test also keeps the extension pointer below inside the text.
        constexpr size_t extensionLength = 4, shortest = 1 + 1 + 5 + 1 + extensionLength;

        if (name[0] != '.' || length < shortest)
            return false;

        const auto* extension = name + length - extensionLength;

        // Any case is accepted here because the extension is the target's own, while "_temp" and
        // the digits must match exactly.
        if (::strcasecmp (extension, ".syx") != 0 && ::strcasecmp (extension, ".seq") != 0)
            return false;

        // The number runs back from the extension to the last "_temp" before it.
        for (const auto* digits = extension; digits > name + 1 + 5 && extension - digits <= 8; --digits)
            if (std::strncmp (digits - 5, "_temp", 5) == 0)
                return isWriterNumber (digits, extension);

        // No "_temp" stands within eight characters of the extension, or no character of a name
        // would be left before it.
        return false;
    }

    bool isRegularFile (const std::string& path)
    {
        struct stat status {};
        // lstat does not follow a link, so a link with a leftover's name is not listed, nor is a
        // file whose status cannot be read.
        return ::lstat (path.c_str(), &status) == 0 && S_ISREG (status.st_mode);
    }
}

bool WriterLeftovers::isLeftoverName (const char* name)
{
    return isSettingsLeftover (name) || isAtomicWriterLeftover (name);
}

juce::StringArray WriterLeftovers::namesIn (const juce::File& folder)
{
    juce::StringArray names;
    const std::string folderPath = folder.getFullPathName().toStdString();

    // Nothing is removed from a folder that cannot be listed.
    CheckedListing::forEachRawName (folderPath, [&] (const std::string& name)
    {
        if (isLeftoverName (name.c_str()) && isRegularFile (folderPath + "/" + name))
            names.add (name);

        return true;
    });

    return names;
}
