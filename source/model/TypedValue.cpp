#include "TypedValue.h"
#include "ParametersManager.h"
#include <cmath>

namespace
{
    const juce::Identifier typeColumn ("Type"), labelColumn ("Label"), minColumn ("Min"), maxColumn ("Max");

    double leadingNumber (const juce::String& text)
    {
        return text.trim().getDoubleValue();
    }

    /** The entries as the page shows them: bars dropped, blanks trimmed. */
    juce::StringArray shownEntries (const juce::String& label)
    {
        auto entries = ParametersManager::splitLabelEntries (label);

        for (auto& entry : entries)
            entry = entry.removeCharacters ("|").trim();

        return entries;
    }

    /** The entry the text names; nothing when the text names none and its number is not finite. */
    std::optional<int> entryIndex (const juce::StringArray& entries, const juce::String& typed)
    {
        const auto text = typed.trim();

        for (int i = 0; i < entries.size(); ++i)
            if (entries[i].equalsIgnoreCase (text))
                return i;

        const auto number = leadingNumber (text);

        if (! std::isfinite (number))
            return std::nullopt;

        for (int i = 0; i < entries.size(); ++i)
            if (leadingNumber (entries[i]) == number)
                return i;

        return 0;
    }

    float toHostRange (double value, double min, double max)
    {
        if (max <= min)
            return 0.0f;

        return (float) juce::jlimit (0.0, 1.0, (value - min) / (max - min));
    }

    /** The lowest whole value of the row that the display shows as the entry, in the host's
        range: a list with fewer entries than steps shows an entry for more than one value, so
        the entries do not lie a whole number of steps apart. Min when no value shows it. */
    float hostValueShowing (const ParametersManager& manager, int id, const juce::String& entry, double min, double max)
    {
        for (auto value = min; value <= max; ++value)
        {
            const auto x = toHostRange (value, min, max);

            if (manager.getParameterTextForHostValue (id, x).trim() == entry)
                return x;
        }

        return 0.0f;
    }
}

std::optional<float> TypedValue::toHostValue (const ParametersManager& manager, int id, const juce::String& typed)
{
    if (! juce::isPositiveAndBelow (id, manager.getNumParameters()))
        return std::nullopt;

    const auto label = manager.getColumn (id, labelColumn);
    const auto min = manager.getColumn (id, minColumn).getDoubleValue();
    const auto max = manager.getColumn (id, maxColumn).getDoubleValue();
    const bool isFloat = manager.getColumn (id, typeColumn) == "float";

    // A float row shows its label's entries when the label has more than one word; those
    // are the texts a musician reads off the pop-up and types back.
    if (isFloat && ! label.containsAnyOf (" |"))
    {
        const auto number = leadingNumber (typed);

        if (! std::isfinite (number))
            return std::nullopt;

        return toHostRange (number, min, max);
    }

    const auto entries = shownEntries (label);
    const auto index = entryIndex (entries, typed);

    if (! index.has_value())
        return std::nullopt;

    if (entries.size() < 2)
        return 0.0f;

    if (isFloat)
        return (float) *index / (float) (entries.size() - 1);

    return hostValueShowing (manager, id, entries[*index], min, max);
}
