#pragma once

#include <juce_core/juce_core.h>
#include "DiskWriter.h"
#include "RawEntries.h"
#include <sys/stat.h>
#include <cstdlib>
#include <optional>
#include <string>

/** A fresh folder in the system's temporary folder that only this user may enter, under a
    name nobody can guess (another user could otherwise make it first, or watch it), removed
    with everything in it when the object goes. While it lives, the environment variable
    given (if any) names it. */
class TemporaryFolder
{
public:
    /** parent: where the folder is made, the system's temporary folder ($TMPDIR) when none
        is given; a short path such as "/tmp" serves a test whose paths must stay short. */
    explicit TemporaryFolder (const char* prefix = "qln52-folder", const char* variableToPointHere = nullptr,
                              const char* parent = nullptr)
        : variable (variableToPointHere)
    {
        const auto parentFolder = parent != nullptr ? juce::File (parent)
                                                    : juce::File::getSpecialLocation (juce::File::tempDirectory);
        auto pattern = parentFolder.getChildFile (juce::String (prefix) + "XXXXXX").getFullPathName().toStdString();

        if (::mkdtemp (pattern.data()) != nullptr)
            folder = juce::File (juce::String (pattern));

        if (variable != nullptr)
        {
            if (const auto* value = std::getenv (variable))
                previous = std::string (value);

            setenv (variable, folder.getFullPathName().toRawUTF8(), 1);
        }
    }

    ~TemporaryFolder()
    {
        // What the process's disk writer still owes (a settings file let go, a bank mark)
        // lands first: written afterwards, it would make the folder again.
        DiskWriter::shared().flush();

        if (variable != nullptr)
        {
            if (previous.has_value())
                setenv (variable, previous->c_str(), 1);
            else
                unsetenv (variable);
        }

        // Not the framework's removal: its iterator writes past its buffer for names that are not UTF-8.
        if (folder != juce::File())
            RawEntries::remove (folder.getFullPathName().toStdString());
    }

    const juce::File& getFolder() const noexcept                   { return folder; }
    juce::File operator/ (const juce::String& relative) const      { return folder.getChildFile (relative); }

    /** A file of `size` bytes of `fill`. */
    juce::File writeBytes (const juce::String& relative, size_t size, char fill = 0x11) const
    {
        const auto file = folder.getChildFile (relative);
        file.getParentDirectory().createDirectory();
        juce::MemoryBlock bytes (size);
        bytes.fillWith ((juce::uint8) fill);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

private:
    const char* variable;
    std::optional<std::string> previous;
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TemporaryFolder)
};
