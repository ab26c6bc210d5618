/*
 * Turns the 256 slot flags into one line of XML and back; changing one slot parses the whole text,
 * sets that flag and writes every slot out anew.
 */
#include "ModifiedRows.h"
#include "LenientXml.h"

namespace
{
    constexpr const char* rootName = "modifiedRows";

    bool readsAsTrue (const juce::String& value)
    {
        // Indexing an empty string gives the null character, so a missing or blank attribute
        // matches none of these and reads as clear.
        const auto first = value.trimStart()[0];
        return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
    }
}

juce::String ModifiedRows::toText (const Flags& flags)
{
    juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><");
    text << rootName;

    for (int slot = 0; slot < numSlots; ++slot)
        text << ' ' << slot << "=\"" << (flags[(size_t) slot] ? '1' : '0') << '"';

    return text + "/>";
}

ModifiedRows::Flags ModifiedRows::fromText (const juce::String& text)
{
    Flags flags {};
    const auto root = LenientXml::parse (text);

    if (! root || root->name != rootName)
        return flags;

    for (int slot = 0; slot < numSlots; ++slot)
        flags[(size_t) slot] = readsAsTrue (root->attribute (juce::String (slot)).value_or (juce::String()));

    return flags;
}

juce::String ModifiedRows::withRow (const juce::String& text, int slot, bool modified)
{
    auto flags = fromText (text);

    // A slot such as -1 or 256 changes no flag, yet the text is still rebuilt from what was
    // parsed.
    if (juce::isPositiveAndBelow (slot, numSlots))
        flags[(size_t) slot] = modified;

    return toText (flags);
}
