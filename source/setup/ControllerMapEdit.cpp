/*
 * Moves a description to one controller of the map by emptying the others that hold it, then
 * writing the target.
 */
#include "ControllerMapEdit.h"

void ControllerMapEdit::assign (juce::ValueTree& map, int controller, const juce::String& description)
{
    const juce::Identifier target (juce::String { controller });

    // Emptying keeps the property, so the loop's indices stay valid.
    if (description.isNotEmpty())
        for (int i = 0; i < map.getNumProperties(); ++i)
            if (const auto name = map.getPropertyName (i); name != target && map[name].toString() == description)
                map.setProperty (name, juce::String(), nullptr);

    map.setProperty (target, description, nullptr);
}
