/*
 * Writes the text a table row drag carries and reads it back at the drop. Both readers split the
 * text with tokens(), strip the marker from each token and skip whatever fails a check, so one bad
 * token does not spoil the others. Quoting on the way out and unquoting on the way in must stay
 * exact opposites, or paths with blanks or quotes would not survive the trip.
 */
#include "DragDescription.h"
#include "PresetFolderListing.h"

namespace
{
    constexpr const char* presetMarker = "PresetsDisplay:";
    constexpr const char* bankMarker = "HardwareBank";
    // Six digits reach 999999 at most, so the conversion to int cannot overflow.
    constexpr int mostRowDigits = 6;

    // Gives "" both when the marker is absent and when nothing follows it; callers reject the two
    // alike.
    juce::String afterFirst (const juce::String& token, const char* marker)
    {
        const auto at = token.indexOfIgnoreCase (marker);
        return at < 0 ? juce::String() : token.substring (at + (int) strlen (marker));
    }

    /** A quote inside a quoted token is written twice: the tokens stay whole (each pair
        closes and reopens the quotes at once) and a path without quotes reads as before. */
    juce::String quoted (const juce::String& text)   { return "\"" + text.replace ("\"", "\"\"") + "\""; }

    /** The text inside one pair of surrounding quotes, each inner pair read as one quote;
        "" for anything else, a lone inner quote included. */
    juce::String unquoted (const juce::String& token)
    {
        // The length test keeps a single quote from passing as both the opening and the closing
        // one.
        if (token.length() < 2 || ! token.startsWithChar ('"') || ! token.endsWithChar ('"'))
            return {};

        const auto inner = token.substring (1, token.length() - 1);
        // With the pairs taken out, a quote that remains was a lone one. So a""b inside the quotes
        // reads as a"b, while a"b gives "".
        return inner.replace ("\"\"", {}).containsChar ('"') ? juce::String() : inner.replace ("\"\"", "\"");
    }

    // Evens out the white space, so leading blanks cannot hide a marker from the test at the start
    // of the text.
    juce::String joined (const juce::String& description)
    {
        return DragDescription::tokens (description).joinIntoString (" ");
    }
}

juce::String DragDescription::forPresets (const juce::Array<juce::File>& files)
{
    juce::StringArray tokens;

    for (const auto& file : files)
        tokens.add (quoted (presetMarker + file.getFullPathName()));

    return tokens.joinIntoString (" ");
}

juce::String DragDescription::forBankRows (const juce::Array<int>& rows)
{
    juce::StringArray tokens;

    // Rows 2 and 5 give "HardwareBank2 HardwareBank5".
    for (const auto row : rows)
        tokens.add (bankMarker + juce::String (row));

    return tokens.joinIntoString (" ");
}

juce::StringArray DragDescription::tokens (const juce::String& description)
{
    juce::StringArray result;
    result.addTokens (description, " \t\r\n", "\"");
    // Runs of white space leave empty tokens behind, which are dropped here.
    result.removeEmptyStrings();
    return result;
}

DragDescription::Source DragDescription::sourceOf (const juce::String& description)
{
    const auto text = joined (description);

    if (text.containsIgnoreCase (presetMarker))
        return Source::presetTable;

    if (text.startsWithIgnoreCase (bankMarker))
        return Source::hardwareBank;

    return Source::other;
}

juce::Array<juce::File> DragDescription::presetFiles (const juce::String& description, const juce::File& library)
{
    juce::Array<juce::File> files;

    for (const auto& token : tokens (description))
    {
        const auto path = afterFirst (unquoted (token), presetMarker);

        // Also drops tokens without quotes or marker, whose path is "". The test comes before the
        // File is made, as JUCE's File expects an absolute path.
        if (! juce::File::isAbsolutePath (path))
            continue;

        const juce::File file (path);

        if (file.isAChildOf (library) && PresetFolderListing::isPreset (file))
            files.add (file);
    }

    return files;
}

juce::Array<int> DragDescription::bankRows (const juce::String& description, int numRows)
{
    juce::Array<int> rows;

    for (const auto& token : tokens (description))
    {
        const auto digits = afterFirst (token, bankMarker);

        // The empty test is needed because containsOnly accepts "", which would then read as row
        // 0. A minus sign is refused too, so only the upper bound is left to check.
        if (digits.isEmpty() || digits.length() > mostRowDigits || ! digits.containsOnly ("0123456789"))
            continue;

        if (const auto row = digits.getIntValue(); row < numRows)
            rows.add (row);
    }

    return rows;
}
