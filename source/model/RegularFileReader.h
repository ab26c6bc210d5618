#pragma once

#include <juce_core/juce_core.h>
#include <optional>

/** Reads the whole of a file that the user may have replaced by anything: a FIFO would block
    the reading thread until a writer came, a device such as /dev/zero would be read without
    end. The file is opened without blocking and looked at through the opened descriptor
    itself, so that what is read is what was checked; only a regular file within the size
    given is read. */
struct RegularFileReader
{
    /** The file's bytes, or nullopt when it is missing, is no regular file, holds more than
        maximumSize bytes or cannot be read. */
    static std::optional<juce::MemoryBlock> read (const juce::File&, size_t maximumSize);

    /** As read, for a file that is of one size or no use at all (a dump, a bank): nullopt
        too when it holds fewer than `size` bytes. */
    static std::optional<juce::MemoryBlock> readExactly (const juce::File&, size_t size);

    /** Reads the first `wanted` bytes of the entry `name` of an open folder into `buffer`,
        for listings that look at thousands of files and need only their start: true only
        when the entry is a regular file of exactly `expectedSize` bytes and they were read.
        `name` is the entry's raw name as the folder gives it. */
    static bool readStart (int folderDescriptor, const char* name, size_t expectedSize, void* buffer, size_t wanted);
};
