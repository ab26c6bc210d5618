#include "WindowPlacement.h"

std::optional<juce::Point<int>> WindowPlacement::fromSettings (const juce::PropertySet& settings)
{
    if (! settings.containsKey ("previousX"))
        return std::nullopt;

    const auto held = [&settings] (const char* key)
    {
        return juce::jlimit (lowest, highest, settings.getIntValue (key));
    };

    return juce::Point<int> (held ("previousX"), held ("previousY"));
}
