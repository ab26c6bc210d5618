#include "PresetFolderListing.h"
#include <algorithm>
#include "CheckedListing.h"
#include "FileSorter.h"
#include "RegularFileReader.h"
#include "SysexDumps.h"

namespace
{
    /** The dump is read whole so that a file the editor would refuse to load lists as it
        always has, nameless: one read of 756 bytes costs what one of the first 101 does. */
    SysexReader::Summary summaryOf (int folderDescriptor, const char* name)
    {
        juce::uint8 dump[SysexDumps::presetDumpSize];

        if (! RegularFileReader::readStart (folderDescriptor, name, sizeof (dump), dump, sizeof (dump))
            || ! SysexDumps::isWellFormed (dump, sizeof (dump), sizeof (dump)))
            return {};

        return SysexReader::summaryOf (dump);
    }
}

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

juce::Array<juce::File> PresetFolderListing::presetFiles (const juce::File& folder, UnlistedNames* toTell)
{
    juce::Array<juce::File> listed;

    // One directory entry gives both name and size, so the rule costs no extra look-up per file.
    const auto listing = CheckedListing::of (folder, toTell);

    for (const auto& entry : listing.getEntries())
        if (entry.kind == CheckedListing::Kind::file && isPreset (entry.name, entry.size))
            listed.add (listing.fileOf (entry));

    FileSorter sorter;
    listed.sort (sorter);
    return listed;
}

std::vector<PresetFolderListing::Summary> PresetFolderListing::presetSummaries (const juce::File& folder, const Abandoned& abandoned,
                                                                              UnlistedNames* toTell)
{
    std::vector<Summary> listed;

    CheckedListing::forEachName (folder, [&] (int folderDescriptor, const char* name)
    {
        if (abandoned())
            return false;

        auto entry = CheckedListing::entryAt (folderDescriptor, name);

        if (entry.kind == CheckedListing::Kind::file && isPreset (entry.name, entry.size))
            listed.push_back ({ std::move (entry.name), summaryOf (folderDescriptor, name) });

        return true;
    }, toTell);

    // As Array::sort does with FileSorter, so equal names end up as the file listing has them.
    std::sort (listed.begin(), listed.end(), [] (const Summary& a, const Summary& b)
    {
        return FileSorter::compareNames (a.fileName, b.fileName) < 0;
    });

    return listed;
}
