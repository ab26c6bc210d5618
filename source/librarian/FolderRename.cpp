/*
 * Renames a folder in place: targetFor turns the typed text into a sibling path, rename rules out
 * the cases with nothing to do, clears an empty folder out of the way and leaves the move itself
 * to NoReplaceFile.
 */
#include "FolderRename.h"
#include "NoReplaceFile.h"
#include "PresetFileName.h"
#include <cerrno>
#include <unistd.h>

juce::File FolderRename::targetFor (const juce::File& folder, const juce::String& typedName)
{
    const auto name = PresetFileName::fromName (typedName);
    return name.isEmpty() ? juce::File() : folder.getSiblingFile (name);
}

FolderRename::Result FolderRename::rename (const juce::File& folder, const juce::String& typedName)
{
    const auto target = targetFor (folder, typedName);

    if (target == juce::File() || target == folder)
        return Result::unchanged;

    // Checked before the rmdir below, so an empty folder at the target is not removed when there
    // is nothing to move there.
    if (! folder.isDirectory())
        return Result::failed;

    // rmdir removes only an empty folder, so one that filled up meanwhile survives.
    if (target.isDirectory() && ! target.isSymbolicLink()
        && ::rmdir (target.getFullPathName().toRawUTF8()) != 0 && errno != ENOENT)
        return Result::taken;

    switch (NoReplaceFile::move (folder, target))
    {
        case NoReplaceFile::Result::done:   return Result::renamed;
        case NoReplaceFile::Result::taken:  return Result::taken;
        case NoReplaceFile::Result::failed: return Result::failed;
    }

    return Result::failed;
}
