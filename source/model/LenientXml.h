#pragma once

#include <juce_core/juce_core.h>
#include <optional>
#include <vector>

/** A reader for the small XML documents the editor keeps whose element or attribute names
    begin with digits ("PresetCategories.xml", the "modifiedRows" setting). Strict XML forbids
    such names and the framework's XML classes assert on them, so these documents are read
    here: elements, attributes in either quote style, the five named entities and numeric
    character references; declarations, comments and text between elements are skipped. */
struct LenientXml
{
    struct Element
    {
        juce::String name;
        std::vector<std::pair<juce::String, juce::String>> attributes;   // in document order
        std::vector<Element> children;

        /** The value of the first attribute of that name; nullopt when there is none. */
        std::optional<juce::String> attribute (const juce::String& attributeName) const;
    };

    /** Far deeper than any document of ours nests (two or three levels); a deeper one is
        refused as not well-formed. */
    static constexpr int maximumDepth = 256;

    /** The root element, or nullopt when the text is not one well-formed element or nests
        deeper than maximumDepth. */
    static std::optional<Element> parse (const juce::String& text);

    /** The text with & < > " ' written as entities, for attribute values. */
    static juce::String escape (const juce::String& text);
};
