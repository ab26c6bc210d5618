#pragma once

#include <juce_core/juce_core.h>
#include <sys/stat.h>
#include <unistd.h>

/** Files as a user may keep them: linked in from elsewhere, private, or made read-only. */
namespace LinkedFiles
{
    /** The permission bits of the file a path ends at (links followed); -1 when there is none. */
    inline int modeOf (const juce::File& file)
    {
        struct stat status {};
        return ::stat (file.getFullPathName().toRawUTF8(), &status) == 0 ? (int) (status.st_mode & 07777) : -1;
    }

    inline bool setMode (const juce::File& file, mode_t mode)
    {
        return ::chmod (file.getFullPathName().toRawUTF8(), mode) == 0;
    }

    /** Moves the file to `elsewhere` and leaves at its place a link to it. */
    inline bool putBehindLink (const juce::File& file, const juce::File& elsewhere)
    {
        return elsewhere.getParentDirectory().createDirectory().wasOk()
            && file.moveFileTo (elsewhere)
            && elsewhere.createSymbolicLink (file, false);
    }

    /** Where a link points, as written in it; empty for anything that is not a link. */
    inline juce::String linkText (const juce::File& file)
    {
        return file.isSymbolicLink() ? file.getNativeLinkedTarget() : juce::String();
    }
}
