#include "NamedEntry.h"

juce::File NamedEntry::in (const juce::File& folder, const juce::String& name)
{
    // "./" ends where the name begins, so nothing in the name is read as a home folder.
    return folder.getChildFile (name.startsWithChar ('~') ? "./" + name : name);
}
