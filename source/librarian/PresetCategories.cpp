/*
 * Reads the categories file into a list in document order, so that a category number is an index
 * into it.
 */
#include "PresetCategories.h"
#include "LenientXml.h"
#include "RegularFileReader.h"

juce::StringArray PresetCategories::read (const juce::File& file)
{
    juce::StringArray names;
    const auto bytes = RegularFileReader::read (file, maximumSize);

    if (! bytes)
        return names;

    if (const auto root = LenientXml::parse (juce::String::createStringFromData (bytes->getData(), (int) bytes->getSize())))
        for (const auto& child : root->children)
            names.add (child.attribute ("Name").value_or (juce::String()));

    return names;
}

juce::String PresetCategories::nameOf (const juce::StringArray& names, int category)
{
    // StringArray gives an empty string for an index out of range, so an unreadable file needs no
    // check here.
    return names[category];
}
