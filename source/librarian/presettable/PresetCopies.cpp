#include "PresetCopies.h"
#include "CopyNaming.h"
#include "HardwareBank.h"
#include "PresetFileName.h"

namespace
{
    bool copied (const juce::File& source, const juce::File& folder, const juce::String& firstFileName)
    {
        return CopyNaming::copyInto (source, folder, firstFileName) != juce::File();
    }
}

juce::Array<juce::File> PresetCopies::filesOfPaths (const juce::StringArray& paths)
{
    juce::Array<juce::File> files;

    for (const auto& path : paths)
        if (juce::File::isAbsolutePath (path))
            files.add (juce::File (path));

    return files;
}

juce::StringArray PresetCopies::paste (const juce::StringArray& paths, const juce::File& folder)
{
    juce::StringArray notCopied;

    for (const auto& source : filesOfPaths (paths))
        if (source.existsAsFile() && ! copied (source, folder, source.getFileName()))
            notCopied.add (source.getFileName());

    return notCopied;
}

juce::StringArray PresetCopies::storeSlots (const HardwareBank& bank, const juce::Array<int>& slots, const juce::File& folder)
{
    juce::StringArray notCopied;

    for (const int slot : slots)
    {
        if (const auto* reader = bank.readerOfSlot (slot))
        {
            const auto name = PresetFileName::forCopy (reader->getPresetName());

            if (! copied (bank.slotFile (slot), folder, name + ".syx"))
                notCopied.add (HardwareBank::slotLabel (slot) + " " + name);
        }
    }

    return notCopied;
}

juce::StringArray PresetCopies::storeDroppedFiles (const juce::StringArray& paths, const juce::File& folder)
{
    juce::StringArray notCopied;

    // A name the framework took over unchecked is refused before it becomes a file.
    for (const auto& path : paths)
        if (! CopyNaming::isReadable (path))
            notCopied.add (CopyNaming::shownName (path));

    for (const auto& file : filesOfPaths (paths))
    {
        if (! CopyNaming::isReadable (file.getFullPathName()) || file.isAChildOf (folder))
            continue;

        if (CopyNaming::isTooLargeToDrop (file))
            notCopied.add (CopyNaming::tooLargeToDrop (file));
        else if (! copied (file, folder, file.getFileName()))
            notCopied.add (file.getFileName());
    }

    return notCopied;
}
