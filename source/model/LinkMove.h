#pragma once

#include <juce_core/juce_core.h>
#include <optional>

/** Moving a link whose text is relative into another folder: its text is read from the folder
    the link lies in, so taken along unchanged it would lead somewhere else, most often nowhere.
    The moved link gets the text that leads from its new folder to where it led. */
struct LinkMove
{
    /** The text `link` needs at `target` to lead where it leads now; nullopt when its own text
        serves there (no link, an absolute text, the same folder) or a folder is not there. */
    static std::optional<juce::String> textAt (const juce::File& link, const juce::File& target);

    /** Makes the link `target` with `text`, refusing a taken name, then removes `link`. A kill in
        between leaves two links to the one preset, never none. Sets errno on failure. */
    static bool move (const juce::File& link, const juce::File& target, const juce::String& text);
};
