/*
 * Finds a free name for a file copy by trying to create each candidate in turn. copyInto checks
 * its input, then walks the counter upwards, with candidate building each name and the exclusive
 * copy itself deciding whether it was free. The UTF-8 test guards both the copying and the names
 * shown in messages.
 */
#include "CopyNaming.h"
#include "NamedEntry.h"
#include "NoReplaceFile.h"
#include "Utf8Text.h"
#include <cstring>

namespace
{
    constexpr int mostCopies = 100000;

    juce::String stem (const juce::String& fileName)
    {
        const auto withoutExtension = fileName.upToLastOccurrenceOf (".", false, false);
        const auto base = fileName.containsChar ('.') ? withoutExtension : fileName;
        // Searched in lower case, so "Lead Copy 3.syx" also gives "Lead".
        const auto copyAt = base.toLowerCase().lastIndexOf (" copy");
        return copyAt < 0 ? base : base.substring (0, copyAt);
    }
}

juce::String CopyNaming::candidate (const juce::String& firstFileName, int counter, const juce::String& extension)
{
    // The first name keeps its own extension; the `extension` argument counts only from 1 on.
    if (counter == 0)
        return firstFileName;

    return stem (firstFileName) + " copy " + juce::String (counter) + extension;
}

bool CopyNaming::isReadable (const juce::String& text)
{
    // The bytes as they are held, not as the framework re-encodes them.
    const auto* bytes = text.toRawUTF8();
    return Utf8Text::isWellFormed (bytes, std::strlen (bytes));
}

juce::String CopyNaming::shownName (const juce::String& path)
{
    if (! isReadable (path))
        return "(a file whose name is not valid UTF-8 text: rename it first)";

    return path.fromLastOccurrenceOf ("/", false, false);
}

juce::File CopyNaming::copyInto (const juce::File& source, const juce::File& folder, const juce::String& firstFileName)
{
    if (! isReadable (source.getFullPathName()) || ! isReadable (firstFileName)
        || ! source.existsAsFile() || ! folder.isDirectory() || firstFileName.isEmpty())
        return {};

    for (int counter = 0; counter < mostCopies; ++counter)
    {
        const auto target = NamedEntry::in (folder, candidate (firstFileName, counter, source.getFileExtension()));

        // Only `taken` goes on to the next counter, as its break leaves just the switch; a failed
        // copy ends the search at once.
        switch (NoReplaceFile::copy (source, target))
        {
            case NoReplaceFile::Result::done:   return target;
            case NoReplaceFile::Result::taken:  break;
            case NoReplaceFile::Result::failed: return {};
        }
    }

    // Reached once the first name and copies 1 to 99999 are all taken.
    return {};
}
