#pragma once

#include <juce_core/juce_core.h>

/** Writes files through a temporary file beside the target and a rename, so that a
    failed or interrupted write leaves the old file (or no file) rather than a truncated one. */
struct AtomicFile
{
    /** Creates missing parent folders; returns true only when the target holds the new bytes. */
    static bool write (const juce::File& target, const void* data, size_t size);
    static bool write (const juce::File& target, const juce::MemoryBlock& data);
    static bool write (const juce::File& target, const juce::String& text);
};
