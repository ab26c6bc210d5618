#include "PresetFolderListing.h"
#include "CheckedListing.h"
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
    const auto listing = CheckedListing::of (folder);

    for (const auto& entry : listing.getEntries())
        if (entry.kind == CheckedListing::Kind::file && isPreset (entry.name, entry.size))
            listed.add (listing.fileOf (entry));

    FileSorter sorter;
    listed.sort (sorter);
    return listed;
}
