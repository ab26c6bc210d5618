#include "PresetRename.h"
#include "AtomicFile.h"
#include "CheckedDump.h"
#include "NoReplaceFile.h"
#include "NoReplaceRename.h"
#include <cerrno>

namespace
{
    using Result = PresetRename::Result;

    /** The link takes the new name, pointing where it did, and the new name inside the preset
        is written through it. */
    Result renameLink (const juce::File& link, const juce::File& target, const juce::MemoryBlock& renamed)
    {
        if (! NoReplaceRename::rename (link, target))
            return errno == EEXIST ? Result::taken : Result::failed;

        if (AtomicFile::write (target, renamed))
            return Result::renamed;

        NoReplaceRename::rename (target, link);
        return Result::failed;
    }

    /** A file of this folder's own: created under the new name, exclusively, then the old one removed. */
    Result renameFile (const juce::File& file, const juce::File& target, const juce::MemoryBlock& renamed)
    {
        switch (NoReplaceFile::create (target, renamed))
        {
            case NoReplaceFile::Result::taken:  return Result::taken;
            case NoReplaceFile::Result::failed: return Result::failed;
            case NoReplaceFile::Result::done:   break;
        }

        // Two files of one preset would be a rename half done: the new one goes again.
        if (! file.deleteFile())
        {
            target.deleteFile();
            return Result::failed;
        }

        return Result::renamed;
    }
}

PresetRename::Result PresetRename::rename (const juce::File& file, const juce::File& target, SysexReader preset)
{
    // A file that cannot be read is never replaced by another sound nor removed: it may be a
    // preset the user cannot read just now, or what some other program keeps there.
    if (! CheckedDump::readPreset (file))
        return Result::failed;

    if (target == file)
        return preset.writePresetToFile (file) ? Result::renamed : Result::failed;

    preset.fillMemoryFromPreset();

    return file.isSymbolicLink() ? renameLink (file, target, preset.sysexData)
                                 : renameFile (file, target, preset.sysexData);
}
