#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/** A file's bytes, to compare in a test. A missing file or a FIFO's place reads as no bytes
    and is never opened; an empty read hands no null pointer to a compare. */
inline std::vector<juce::uint8> bytesOfFile (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (file.existsAsFile() && file.getSize() > 0)
        file.loadFileAsData (bytes);

    const auto* data = static_cast<const juce::uint8*> (bytes.getData());
    return data == nullptr ? std::vector<juce::uint8>() : std::vector<juce::uint8> (data, data + bytes.getSize());
}
