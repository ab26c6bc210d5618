#include "CheckedDump.h"
#include "SysexDumps.h"
#include <sys/stat.h>

namespace
{
    bool isRegularFileOfSize (const juce::File& file, size_t size)
    {
        struct stat info {};
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0
            && S_ISREG (info.st_mode) && (size_t) info.st_size == size;
    }

    /** Only a regular file of exactly `size` bytes is opened, and only that many are read. */
    std::optional<juce::MemoryBlock> readExactly (const juce::File& file, size_t size)
    {
        if (! isRegularFileOfSize (file, size))
            return std::nullopt;

        juce::FileInputStream stream (file);
        juce::MemoryBlock dump (size);

        if (! stream.openedOk() || stream.read (dump.getData(), (int) size) != (int) size)
            return std::nullopt;

        return dump;
    }
}

std::optional<juce::MemoryBlock> CheckedDump::readPreset (const juce::File& file)
{
    constexpr auto size = (size_t) SysexDumps::presetDumpSize;
    auto dump = readExactly (file, size);

    if (! dump || ! SysexDumps::isWellFormed (dump->getData(), size, size))
        return std::nullopt;

    return dump;
}

std::optional<juce::MemoryBlock> CheckedDump::readPresetUnderHeader (const juce::File& file, const juce::MemoryBlock& header)
{
    constexpr auto size = (size_t) SysexDumps::presetDumpSize;
    jassert (header.getSize() == (size_t) SysexDumps::headerSize);
    auto dump = readExactly (file, size);

    if (! dump)
        return std::nullopt;

    dump->copyFrom (header.getData(), 0, header.getSize());

    if (! SysexDumps::isWellFormed (dump->getData(), size, size))
        return std::nullopt;

    return dump;
}
