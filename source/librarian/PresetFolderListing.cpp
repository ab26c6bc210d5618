#include "PresetFolderListing.h"
#include "FileSorter.h"
#include "SysexDumps.h"

bool PresetFolderListing::isPreset (const juce::String& fileName, juce::int64 size)
{
    return size == SysexDumps::presetDumpSize
        && fileName.length() > 4
        && fileName.endsWithIgnoreCase (".syx")
        && ! fileName.startsWithChar ('.');
}

bool PresetFolderListing::isPreset (const juce::File& file)
{
    return file.existsAsFile() && isPreset (file.getFileName(), file.getSize());
}

juce::Array<juce::File> PresetFolderListing::presetFiles (const juce::File& folder)
{
    juce::Array<juce::File> listed;

    // One directory entry gives both name and size, so the rule costs no extra look-up per file.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (isPreset (entry.getFile().getFileName(), entry.getFileSize()))
            listed.add (entry.getFile());

    FileSorter sorter;
    listed.sort (sorter);
    return listed;
}
