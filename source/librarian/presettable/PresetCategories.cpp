/*
 * Turns category XML, from disk or built into the program, into names indexed by category number,
 * using one parser for both.
 */
#include "PresetCategories.h"
#include <optional>
#include "BinaryData.h"
#include "LenientXml.h"
#include "RegularFileReader.h"

namespace
{
    std::optional<juce::StringArray> namesIn (const void* data, size_t size)
    {
        const auto root = LenientXml::parse (juce::String::createStringFromData (data, (int) size));

        if (! root)
            return std::nullopt;

        juce::StringArray names;

        // A nameless child still adds an entry, since skipping it would shift later categories:
        // with the second of three unnamed, the third stays at index 2.
        for (const auto& child : root->children)
            names.add (child.attribute ("Name").value_or (juce::String()));

        return names;
    }
}

juce::StringArray PresetCategories::read (const juce::File& file)
{
    return readTellingRefusal (file).names;
}

PresetCategories::Reading PresetCategories::readTellingRefusal (const juce::File& file)
{
    const auto bytes = RegularFileReader::read (file, maximumSize);
    auto names = bytes ? namesIn (bytes->getData(), bytes->getSize()) : std::nullopt;

    // Failed reads and failed parses both arrive here as nullopt; existence then separates a
    // refused file from a missing one.
    if (! names)
        return { {}, file.exists() };

    return { *names, false };
}

juce::StringArray PresetCategories::defaultNames()
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource ("PresetCategories_xml", size);
    return data != nullptr ? namesIn (data, (size_t) size).value_or (juce::StringArray()) : juce::StringArray();
}

juce::String PresetCategories::nameOf (const juce::StringArray& names, int category)
{
    return names[category];
}
