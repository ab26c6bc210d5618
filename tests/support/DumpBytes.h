#pragma once

#include <functional>
#include "SysexDumps.h"

/** Messages spelled out byte by byte. */
inline juce::MemoryBlock bytesOf (std::initializer_list<int> values)
{
    juce::MemoryBlock block;

    for (int v : values)
    {
        const auto byte = (juce::uint8) v;
        block.append (&byte, 1);
    }

    return block;
}

/** A dump of this kind whose word k is word (k). */
inline juce::MemoryBlock dumpOfWords (juce::uint8 kind, int numWords, const std::function<int (int)>& word)
{
    std::vector<juce::uint16> words;

    for (int k = 0; k < numWords; ++k)
        words.push_back ((juce::uint16) word (k));

    return SysexDumps::build (kind, 0, words.data(), numWords);
}
