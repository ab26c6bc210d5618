#pragma once

#include <juce_core/juce_core.h>
#include <optional>

class ParametersManager;

/** What a value typed on a parameter page means for that parameter, shared by every page
    so that typing behaves alike everywhere. */
struct TypedValue
{
    /** The 0..1 host value that `typed` stands for on row `id`, or nothing when the text
        cannot be stored (a number that is not finite, or an id outside the table).

        A row whose Type is "float" reads the text's leading number (0 when there is none),
        unless its display comes from its label: then, like every labelled row, the text is
        matched against the label's entries, first as text in any case, then by leading
        number, falling back to the first entry. An entry stands for the lowest whole value
        that the display shows as that entry. */
    static std::optional<float> toHostValue (const ParametersManager&, int id, const juce::String& typed);
};
