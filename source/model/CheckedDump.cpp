/*
 * Loads a preset dump in two steps, a read of exactly the dump's size and then a format check over
 * the whole buffer, and gives nullopt when either fails.
 */
#include "CheckedDump.h"
#include "SysexDumps.h"
#include "RegularFileReader.h"

std::optional<juce::MemoryBlock> CheckedDump::readPreset (const juce::File& file)
{
    constexpr auto size = (size_t) SysexDumps::presetDumpSize;
    auto dump = RegularFileReader::readExactly (file, size);

    if (! dump || ! SysexDumps::isWellFormed (dump->getData(), size, size))
        return std::nullopt;

    return dump;
}

std::optional<juce::MemoryBlock> CheckedDump::readPresetUnderHeader (const juce::File& file, const juce::MemoryBlock& header)
{
    constexpr auto size = (size_t) SysexDumps::presetDumpSize;
    jassert (header.getSize() == (size_t) SysexDumps::headerSize);
    auto dump = RegularFileReader::readExactly (file, size);

    if (! dump)
        return std::nullopt;

    // Laid over the bytes before the check, so isWellFormed judges the header that will go out.
    dump->copyFrom (header.getData(), 0, header.getSize());

    if (! SysexDumps::isWellFormed (dump->getData(), size, size))
        return std::nullopt;

    return dump;
}
