#pragma once

#include <juce_core/juce_core.h>

/** Gives a library folder a new name without ever removing another entry: a name taken by a
    file or by a folder with contents is refused; an empty folder of that name gives way. */
struct FolderRename
{
    enum class Result { renamed, unchanged, taken, failed };

    /** The name typed is made legal first; an empty one, or the folder's own, changes nothing. */
    static Result rename (const juce::File& folder, const juce::String& typedName);

    /** Where the folder goes for a typed name; File() when the name is refused. */
    static juce::File targetFor (const juce::File& folder, const juce::String& typedName);

    /** Where a path inside `from` (or `from` itself) lies once `from` is called `to`; other paths stay. */
    static juce::File followed (const juce::File& path, const juce::File& from, const juce::File& to);
};
