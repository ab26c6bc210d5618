#include "PresetRename.h"
#include "NoReplaceFile.h"

PresetRename::Result PresetRename::rename (const juce::File& file, const juce::File& target, SysexReader preset)
{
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
