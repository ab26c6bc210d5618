/*
 * Splits a chooser's pattern list and uses it two ways: to test names against the patterns, and to
 * add or find the one extension taken from them at construction.
 */
#include "ChooserFilter.h"
#include "NamedEntry.h"

namespace
{
    juce::String extensionNamedBy (const juce::String& pattern)
    {
        const auto extension = pattern.substring (1);
        // "*.*", "*." and "*.sy?" name no single extension and give an empty string.
        const bool namesOne = pattern.startsWith ("*.") && extension.length() > 1 && ! extension.containsAnyOf ("*?");
        return namesOne ? extension : juce::String();
    }
}

ChooserFilter::ChooserFilter (const juce::String& pattern)
{
    patterns.addTokens (pattern, ";,", "");
    patterns.trim();
    patterns.removeEmptyStrings();

    for (const auto& p : patterns)
        if ((extension = extensionNamedBy (p)).isNotEmpty())
            break;
}

bool ChooserFilter::matches (const juce::String& fileName) const
{
    if (patterns.isEmpty())
        return true;

    for (const auto& p : patterns)
        if (fileName.matchesWildcard (p, true))
            return true;

    return false;
}

juce::File ChooserFilter::completed (const juce::File& chosen) const
{
    if (chosen == juce::File() || extension.isEmpty())
        return chosen;

    const auto name = chosen.getFileName();

    // With ".syx", "bank.syx.syx" becomes "bank.syx". This is tested first because such a name
    // already has an extension and would be returned unchanged below.
    if (name.endsWithIgnoreCase (extension + extension))
        return NamedEntry::in (chosen.getParentDirectory(), name.dropLastCharacters (extension.length()));

    if (chosen.getFileExtension().isNotEmpty())
        return chosen;

    return NamedEntry::in (chosen.getParentDirectory(), name + extension);
}

int ChooserFilter::endOfName (const juce::String& fileName) const
{
    // "bank.syx" gives 4, while ".syx" alone is all name and gives its full length.
    const bool endsWithIt = extension.isNotEmpty() && fileName.length() > extension.length()
                            && fileName.endsWithIgnoreCase (extension);
    return fileName.length() - (endsWithIt ? extension.length() : 0);
}
