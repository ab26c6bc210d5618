#include "RealPath.h"
#include <cstdlib>
#include <memory>

std::optional<juce::File> RealPath::of (const juce::File& entry)
{
    const std::unique_ptr<char, decltype (&std::free)> resolved (::realpath (entry.getFullPathName().toRawUTF8(), nullptr), &std::free);

    if (resolved == nullptr)
        return std::nullopt;

    return juce::File (juce::String::fromUTF8 (resolved.get()));
}
