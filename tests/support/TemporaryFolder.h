#pragma once

#include <juce_core/juce_core.h>

/** A fresh empty folder under the system's temporary folder, removed with everything in it. */
class TemporaryFolder
{
public:
    TemporaryFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("qln52-folder", "", false))
    {
        folder.createDirectory();
    }

    ~TemporaryFolder()   { folder.deleteRecursively(); }

    const juce::File& get() const noexcept                         { return folder; }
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
    juce::File folder;
};
