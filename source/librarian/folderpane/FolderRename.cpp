/*
 * Renames a folder by moving it to a sibling path built from the typed name, and works out where
 * paths below it lie afterwards. An empty folder in the way is removed first and made again if the
 * move fails.
 */
#include "FolderRename.h"
#include "NamedEntry.h"
#include "NoReplaceFile.h"
#include "PresetFileName.h"
#include <unistd.h>

juce::File FolderRename::targetFor (const juce::File& folder, const juce::String& typedName)
{
    const auto name = PresetFileName::fromName (typedName);
    return name.isEmpty() ? juce::File() : NamedEntry::in (folder.getParentDirectory(), name);
}

FolderRename::Result FolderRename::rename (const juce::File& folder, const juce::String& typedName)
{
    const auto target = targetFor (folder, typedName);

    if (target == juce::File() || target == folder)
        return Result::unchanged;

    if (! folder.isDirectory())
        return Result::failed;

    // rmdir removes only an empty folder, so one that filled up meanwhile survives.
    const auto emptyFolderRemoved = target.isDirectory() && ! target.isSymbolicLink()
                                    && ::rmdir (target.getFullPathName().toRawUTF8()) == 0;

    // A plain file in the way passes this test and is left for the move to report as taken.
    if (target.isDirectory() && ! emptyFolderRemoved)
        return Result::taken;

    const auto moved = NoReplaceFile::move (folder, target);

    // A rename that fails gives the empty folder back, so nothing at all has changed.
    if (moved != NoReplaceFile::Result::done && emptyFolderRemoved)
        target.createDirectory();

    switch (moved)
    {
        case NoReplaceFile::Result::done:   return Result::renamed;
        case NoReplaceFile::Result::taken:  return Result::taken;
        case NoReplaceFile::Result::failed: return Result::failed;
    }

    return Result::failed;
}

juce::File FolderRename::followed (const juce::File& path, const juce::File& from, const juce::File& to)
{
    if (path == from)
        return to;

    // With `from` /lib/Bass and `to` /lib/Low, the path /lib/Bass/Old/a gives the relative path
    // Old/a and so /lib/Low/Old/a.
    return path.isAChildOf (from) ? NamedEntry::in (to, path.getRelativePathFrom (from)) : path;
}
