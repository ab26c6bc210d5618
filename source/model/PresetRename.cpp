#include "PresetRename.h"
#include "CheckedDump.h"
#include "NoReplaceFile.h"

PresetRename::Result PresetRename::rename (const juce::File& file, const juce::File& target, SysexReader preset)
{
    // A file that cannot be read is never replaced by another sound nor removed: it may be a
    // preset the user cannot read just now, or what some other program keeps there.
    if (! CheckedDump::readPreset (file))
        return Result::failed;

    if (target == file)
        return preset.writePresetToFile (file) ? Result::renamed : Result::failed;

    preset.fillMemoryFromPreset();

    switch (NoReplaceFile::create (target, preset.sysexData))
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
