#include "PresetCategories.h"
#include "LenientXml.h"

juce::StringArray PresetCategories::read (const juce::File& file)
{
    juce::StringArray names;

    if (! file.existsAsFile())
        return names;

    if (const auto root = LenientXml::parse (file.loadFileAsString()))
        for (const auto& child : root->children)
            names.add (child.attribute ("Name").value_or (juce::String()));

    return names;
}

juce::String PresetCategories::nameOf (const juce::StringArray& names, int category)
{
    return names[category];
}
