#pragma once

#include <juce_core/juce_core.h>

/** The file names a chooser offers, given as the framework's choosers take them ("*.syx", or
    several patterns separated by ';' or ','; empty for every file). */
class ChooserFilter
{
public:
    explicit ChooserFilter (const juce::String& pattern);

    bool matches (const juce::String& fileName) const;

    /** `chosen` with the filter's extension added when its name has none, as a desktop
        chooser saves it, so that a file saved under a bare name is offered again by a
        chooser with the same filter; a name with an extension of its own keeps it, and a
        name that ends with the filter's extension twice (typed before the one proposed)
        keeps one. */
    juce::File completed (const juce::File& chosen) const;

    /** Where the name proper ends in `fileName`: before the filter's extension when it ends
        with it, else at its end. Typing goes there, as in a desktop chooser. */
    int endOfName (const juce::String& fileName) const;

private:
    juce::StringArray patterns;
    /** The extension of the first pattern that names one ("*.syx" gives ".syx"), or none. */
    juce::String extension;
};
