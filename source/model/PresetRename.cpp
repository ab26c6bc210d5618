#include "PresetRename.h"
#include "AtomicFile.h"
#include "CheckedDump.h"
#include "NoReplaceRename.h"
#include <cerrno>

namespace
{
    using Result = PresetRename::Result;

    /** The entry takes the new name without replacing anything, and only then is the new
        name written into the preset in place, in one atomic write: a kill at any moment
        leaves the preset exactly once, under its old name or its new one. A link takes the
        new name pointing where it did, and the new name is written where it leads. */
    Result renameInPlace (const juce::File& file, const juce::File& target, const juce::MemoryBlock& renamed)
    {
        if (! NoReplaceRename::rename (file, target))
            return errno == EEXIST ? Result::taken : Result::failed;

        if (AtomicFile::write (target, renamed))
            return Result::renamed;

        NoReplaceRename::rename (target, file);
        return Result::failed;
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

    return renameInPlace (file, target, preset.sysexData);
}
