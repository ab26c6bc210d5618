#pragma once

#include <juce_core/juce_core.h>

/** The inputs kept in tools/fuzz/regressions/ because they once made a fuzzer crash, read
    as the fuzzer read them, so that a test replays them in the normal build. */
namespace FuzzRegressions
{
    inline juce::MemoryBlock input (const char* name)
    {
        juce::MemoryBlock bytes;
        juce::File (QLN52_TEST_SOURCE_DIR).getSiblingFile ("tools/fuzz/regressions").getChildFile (name).loadFileAsData (bytes);
        return bytes;
    }

    /** The file readers' fuzzer takes the first byte to choose a reader; the rest is the file. */
    inline juce::MemoryBlock fileContentOf (const juce::MemoryBlock& input)
    {
        return input.getSize() > 1 ? juce::MemoryBlock (static_cast<const char*> (input.getData()) + 1, input.getSize() - 1)
                                   : juce::MemoryBlock();
    }
}
