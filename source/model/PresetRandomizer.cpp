#include "PresetRandomizer.h"

namespace
{
    constexpr int firstUnstoredField = 184;

    int randomValueUpTo (int max)
    {
        juce::Random generator;   // seeded afresh for every value
        const float u = generator.nextFloat();
        return (int) ((double) (u * (float) max) + 0.5);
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

        // Rows that start above 0 (the LFO ranges start at 1) must never get a value below their Min.
        const int min = parameters.getColumn (id, "Min").getIntValue();
        const int max = parameters.getColumn (id, "Max").getIntValue();
        preset.preset[field] = (juce::uint16) (min + randomValueUpTo (juce::jmax (0, max - min)));
    }
}
