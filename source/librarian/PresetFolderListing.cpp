#include "PresetFolderListing.h"
#include "FileSorter.h"
#include "SysexDumps.h"

juce::Array<juce::File> PresetFolderListing::presetFiles (const juce::File& folder)
{
    juce::Array<juce::File> listed;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        if (file.hasFileExtension (".syx") && file.getSize() == SysexDumps::presetDumpSize
            && file.getFileName().length() > 4)
            listed.add (file);

    FileSorter sorter;
    listed.sort (sorter);
    return listed;
}
