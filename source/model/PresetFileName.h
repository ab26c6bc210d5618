#pragma once

#include <juce_core/juce_core.h>

/** The one rule that turns a name typed or stored by the user into a file or folder name,
    so the same preset always gets the same name on disk, whichever table stores it. */
struct PresetFileName
{
    /** Longest name kept: Linux allows 255 bytes, which leaves room for " copy 999.syx". */
    static constexpr int maximumLength = 200;

    /** The legal preset name ("Live/Set.1" gives "Live#Set_1") without double quotes (as
        names always were made here, so a name keeps giving the file name it gave), trimmed
        and cut to `maximumLength`.
        Empty means the name is refused. */
    static juce::String fromName (const juce::String& name);

    /** As fromName, with "Untitled" for a name that comes out empty: a copy always needs one. */
    static juce::String forCopy (const juce::String& name);
};
