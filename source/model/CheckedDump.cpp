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
}

std::optional<juce::MemoryBlock> CheckedDump::readPreset (const juce::File& file)
{
    constexpr auto size = (size_t) SysexDumps::presetDumpSize;

    if (! isRegularFileOfSize (file, size))
        return std::nullopt;

    juce::FileInputStream stream (file);
    juce::MemoryBlock dump (size);

    if (! stream.openedOk() || stream.read (dump.getData(), (int) size) != (int) size
        || ! SysexDumps::isWellFormed (dump.getData(), size, size))
        return std::nullopt;

    return dump;
}
