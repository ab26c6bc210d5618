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
        chooser with the same filter; a name with an extension of its own keeps it. */
    juce::File completed (const juce::File& chosen) const;

private:
    juce::StringArray patterns;
    /** The extension of the first pattern that names one ("*.syx" gives ".syx"), or none. */
    juce::String extension;
};
