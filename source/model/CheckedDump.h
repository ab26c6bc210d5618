#pragma once

#include <juce_core/juce_core.h>
#include <optional>

/** Reads a preset dump from a file that is about to be sent to the instrument. A file in a
    preset folder can be anything the user or another program put there (a FIFO would block,
    a link to a device would never end, a damaged file would reach the instrument as a store
    command), so only a regular file of exactly the dump's size is read (RegularFileReader:
    what is read is what was checked), and the bytes must pass the check an incoming dump
    passes. */
struct CheckedDump
{
    /** The file's bytes, or nullopt when it is missing, not a regular file, of another size
        or not a well-formed preset dump. */
    static std::optional<juce::MemoryBlock> readPreset (const juce::File& file);

    /** For a dump that goes out under a header of its own (the edit buffer's): the file's
        bytes with `header` over its first ones. The file's own header is never looked at,
        since it is replaced; the rest must be a regular file of the dump's size whose body
        holds no status byte and ends in F7. */
    static std::optional<juce::MemoryBlock> readPresetUnderHeader (const juce::File& file, const juce::MemoryBlock& header);
};
