#include "FolderDrops.h"
#include "CopyNaming.h"
#include "NoReplaceFile.h"

namespace
{
    constexpr int mostCopies = 100000;
}

bool FolderDrops::moveUnderFreeName (const juce::File& source, const juce::File& folder)
{
    for (int counter = 0; counter < mostCopies; ++counter)
    {
        const auto target = folder.getChildFile (CopyNaming::candidate (source.getFileName(), counter, source.getFileExtension()));

        switch (NoReplaceFile::move (source, target))
        {
            case NoReplaceFile::Result::done:   return true;
            case NoReplaceFile::Result::taken:  break;
            case NoReplaceFile::Result::failed: return false;
        }
    }

    return false;
}

juce::StringArray FolderDrops::movePresets (const juce::Array<juce::File>& presets, const juce::File& folder, bool copy)
{
    juce::StringArray notStored;

    for (const auto& preset : presets)
    {
        if (preset.getParentDirectory() == folder)
            continue;

        const auto stored = copy ? CopyNaming::copyInto (preset, folder, preset.getFileName()) != juce::File()
                                 : moveUnderFreeName (preset, folder);
        if (! stored)
            notStored.add (preset.getFileName());
    }

    return notStored;
}

juce::StringArray FolderDrops::copyOutsideFiles (const juce::StringArray& paths, const juce::File& folder)
{
    juce::StringArray notStored;

    for (const auto& path : paths)
    {
        if (! CopyNaming::isReadable (path))
        {
            notStored.add (CopyNaming::shownName (path));
            continue;
        }

        const juce::File file (path);

        if (juce::File::isAbsolutePath (path) && CopyNaming::isTooLargeToDrop (file))
            notStored.add (CopyNaming::tooLargeToDrop (file));
        else if (! juce::File::isAbsolutePath (path) || ! file.existsAsFile()
                 || CopyNaming::copyInto (file, folder, file.getFileName()) == juce::File())
            notStored.add (file.getFileName());
    }

    return notStored;
}
