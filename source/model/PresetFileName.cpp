/*
 * Makes file names from preset names; the copy variant runs the plain one first and only replaces
 * an empty result.
 */
#include "PresetFileName.h"
#include "DrelConverters.h"

juce::String PresetFileName::fromName (const juce::String& name)
{
    // The second trim drops a blank that the cut may leave at the end.
    return DrelConverters::createLegalPresetName (name).removeCharacters ("\"").trim().substring (0, maximumLength).trim();
}

juce::String PresetFileName::forCopy (const juce::String& name)
{
    const auto legal = fromName (name);
    return legal.isEmpty() ? juce::String ("Untitled") : legal;
}
