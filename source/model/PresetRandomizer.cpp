#include "PresetRandomizer.h"
#include "CvDestinationLabels.h"
#include "CvDestinationLists.h"

namespace
{
    constexpr int firstUnstoredField = 184;
    constexpr int pitchMapId = 167, volumeMapId = 168, gateMapId = 169;

    int randomValueUpTo (int max)
    {
        juce::Random generator;   // seeded afresh for every value
        const float u = generator.nextFloat();
        return (int) ((double) (u * (float) max) + 0.5);
    }

    /** The destinations an external input's mapping may name, or nullptr for any other row. */
    const juce::StringArray* destinationsMappedBy (int id)
    {
        if (id == pitchMapId || id == volumeMapId)
            return &CvDestinationLists::pitchAndVolume();

        return id == gateMapId ? &CvDestinationLists::gate() : nullptr;
    }

    /** The key the instrument knows one of these destinations by, chosen at random. */
    juce::uint16 randomDestinationKey (const juce::StringArray& destinations)
    {
        const auto label = destinations[randomValueUpTo (destinations.size() - 1)];
        const auto keys = CvDestinationLabels::create();

        for (int i = 0; i < keys.getNumProperties(); ++i)
            if (const auto key = keys.getPropertyName (i); keys[key].toString() == label)
                return (juce::uint16) key.toString().getIntValue();

        return 0;
    }
}

bool PresetRandomizer::isKept (int id) noexcept
{
    return (id >= 0 && id <= 12) || id == 14 || id == 15 || id == 125
        || (id >= 147 && id <= 163) || id == 165 || id == 166;
}

void PresetRandomizer::randomize (SysexReader& preset, const ParametersManager& parameters)
{
    for (int id = 0; id < parameters.getNumParameters(); ++id)
    {
        if (isKept (id))
            continue;

        const int field = parameters.getColumn (id, "StructureID").getIntValue();

        if (field <= 0 || field >= firstUnstoredField)
            continue;

        // A mapping holds the key of a destination its input can drive: any other number
        // (the row's range allows 0..16383) names nothing the instrument knows.
        if (const auto* destinations = destinationsMappedBy (id))
        {
            preset.preset[field] = randomDestinationKey (*destinations);
            continue;
        }

        // Rows that start above 0 (the LFO ranges start at 1) must never get a value below their Min.
        const int min = parameters.getColumn (id, "Min").getIntValue();
        const int max = parameters.getColumn (id, "Max").getIntValue();
        preset.preset[field] = (juce::uint16) (min + randomValueUpTo (juce::jmax (0, max - min)));
    }
}
