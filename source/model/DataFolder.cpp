/*
 * Resolves the editor's per-user data folder as a path, without creating anything.
 */
#include "DataFolder.h"

juce::File DataFolder::get()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
               .getChildFile ("Drel Virid Inc.")
               .getChildFile ("Quillatern 52");
}
