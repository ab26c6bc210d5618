#include "CopyNaming.h"
#include "NoReplaceFile.h"

namespace
{
    constexpr int mostCopies = 100000;

    juce::String stem (const juce::String& fileName)
    {
        const auto withoutExtension = fileName.upToLastOccurrenceOf (".", false, false);
        const auto base = fileName.containsChar ('.') ? withoutExtension : fileName;
        const auto copyAt = base.toLowerCase().lastIndexOf (" copy");
        return copyAt < 0 ? base : base.substring (0, copyAt);
    }
}

juce::String CopyNaming::candidate (const juce::String& firstFileName, int counter, const juce::String& extension)
{
    if (counter == 0)
        return firstFileName;

    return stem (firstFileName) + " copy " + juce::String (counter) + extension;
}

juce::File CopyNaming::copyInto (const juce::File& source, const juce::File& folder, const juce::String& firstFileName)
{
    if (! source.existsAsFile() || ! folder.isDirectory() || firstFileName.isEmpty())
        return {};

    for (int counter = 0; counter < mostCopies; ++counter)
    {
        const auto target = folder.getChildFile (candidate (firstFileName, counter, source.getFileExtension()));

        switch (NoReplaceFile::copy (source, target))
        {
            case NoReplaceFile::Result::done:   return target;
            case NoReplaceFile::Result::taken:  break;
            case NoReplaceFile::Result::failed: return {};
        }
    }

    return {};
}
