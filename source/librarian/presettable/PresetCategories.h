#pragma once

#include <juce_core/juce_core.h>

/** The category names file ("PresetCategories.xml"): the child at position c of the root
    names category c by its "Name" attribute. Element names are not consulted, so the
    default file's digit names ("<1 Name="MISC"/>") and hand-edited files read alike. */
struct PresetCategories
{
    /** A larger file is no categories file (the default one is under 1 KB). */
    static constexpr size_t maximumSize = 1024 * 1024;

    /** One entry per child of the root, "" for a child without "Name"; empty when the file
        is missing, no regular file, larger than maximumSize or cannot be parsed. Read afresh on every call, so hand edits show at once. */
    static juce::StringArray read (const juce::File& file);

    struct Reading
    {
        juce::StringArray names;   // as read gives them
        bool refused = false;      // something stands at the file's place that read could not take
    };

    static Reading readTellingRefusal (const juce::File& file);

    /** The names of the default file this build writes where none exists. */
    static juce::StringArray defaultNames();

    /** Entry `category` of the names, "" when there is none. */
    static juce::String nameOf (const juce::StringArray& names, int category);
};
