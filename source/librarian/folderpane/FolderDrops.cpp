/*
 * Stores dropped files one by one in a library folder, trying candidate names until one is free.
 * Moves go through NoReplaceFile and copies through CopyNaming. The two list functions share one
 * pattern: set the total, check for cancelling, count the file, then store it or note its name.
 * Files not reached after a cancel are missing from the returned list.
 */
#include "FolderDrops.h"
#include "CopyNaming.h"
#include "NamedEntry.h"
#include "NoReplaceFile.h"

namespace
{
    constexpr int mostCopies = 100000;
}

juce::File FolderDrops::moveUnderFreeName (const juce::File& source, const juce::File& folder)
{
    for (int counter = 0; counter < mostCopies; ++counter)
    {
        const auto target = NamedEntry::in (folder, CopyNaming::candidate (source.getFileName(), counter, source.getFileExtension()));

        switch (NoReplaceFile::move (source, target))
        {
            case NoReplaceFile::Result::done:   return target;
            // This break leaves only the switch, so the loop goes on to the next counter; a
            // failure ends the search at once.
            case NoReplaceFile::Result::taken:  break;
            case NoReplaceFile::Result::failed: return {};
        }
    }

    return {};
}

juce::StringArray FolderDrops::movePresets (const juce::Array<juce::File>& presets, const juce::File& folder, bool copy,
                                            FileJobSteps& steps, const Moved& moved)
{
    juce::StringArray notStored;
    steps.setTotal (presets.size());

    for (const auto& preset : presets)
    {
        if (steps.isCancelled())
            break;

        // Being a guard, it counts the file on the early continue below as well, so the steps can
        // reach the total.
        const juce::ScopeGuard counted { [&steps] { steps.stepDone(); } };

        if (preset.getParentDirectory() == folder)
            continue;

        const auto stored = copy ? CopyNaming::copyInto (preset, folder, preset.getFileName())
                                 : moveUnderFreeName (preset, folder);
        if (stored == juce::File())
            notStored.add (preset.getFileName());
        else if (! copy && moved != nullptr)
            moved (preset, stored);
    }

    return notStored;
}

juce::StringArray FolderDrops::copyOutsideFiles (const juce::StringArray& paths, const juce::File& folder, FileJobSteps& steps)
{
    juce::StringArray notStored;
    steps.setTotal (paths.size());

    for (const auto& path : paths)
    {
        if (steps.isCancelled())
            break;

        const juce::ScopeGuard counted { [&steps] { steps.stepDone(); } };

        if (! CopyNaming::isReadable (path))
        {
            notStored.add (CopyNaming::shownName (path));
            continue;
        }

        const juce::File file (path);

        // The order matters: copyInto runs only for an absolute path to an existing file that
        // passed the size check.
        if (juce::File::isAbsolutePath (path) && CopyNaming::isTooLargeToDrop (file))
            notStored.add (CopyNaming::tooLargeToDrop (file));
        else if (! juce::File::isAbsolutePath (path) || ! file.existsAsFile()
                 || CopyNaming::copyInto (file, folder, file.getFileName()) == juce::File())
            notStored.add (file.getFileName());
    }

    return notStored;
}
