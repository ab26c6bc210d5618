/*
 * Generates a folder of presets, and walks such a folder with plain standard library calls as a
 * baseline for other listings. The walk filters entries by extension, type and size, decodes name
 * and category from the first bytes of each file left, and sorts the rows that match the search.
 */
#include "PresetFolderYardstick.h"
#include <algorithm>
#include <fstream>
#include <vector>
#include "AtomicFile.h"
#include "SysexDumps.h"
#include "SysexReader.h"

namespace
{
    // The category is the high byte of the last word the summary bytes hold.
    constexpr int categoryWordAt = SysexReader::summaryBytes - 3;

    struct BareRow
    {
        std::string fileName, presetName;
        int category;
    };

    // Takes each character as unsigned char because std::tolower is undefined for negative values.
    std::string lowered (std::string text)
    {
        std::transform (text.begin(), text.end(), text.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
        return text;
    }
}

juce::File writeLibraryFolder (int presets)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("qln52-bench-library", "");
    // Creates the library folder as well, since createDirectory makes missing parents.
    folder.getChildFile ("Older").createDirectory();
    folder.getChildFile ("Read me.txt").replaceWithText ("not a preset");
    const char* words[] = { "Bass", "Brass", "Lead", "Pad", "Keys", "Sweep", "Drone", "Pluck" };

    for (int i = 0; i < presets; ++i)
    {
        SysexReader preset;
        // The number keeps the names unique: preset 10 becomes "Lead Brass 10".
        const auto name = juce::String (words[i % 8]) + " " + words[(i / 8) % 8] + " " + juce::String (i);
        preset.setPresetName (name);
        preset.setPresetCategory (i % SysexReader::numCategories);
        preset.fillMemoryFromPreset();
        AtomicFile::write (folder.getChildFile (name + ".syx"), preset.sysexData.getData(), preset.sysexData.getSize(),
                           AtomicFile::Sync::later);
    }

    // One wait for the disk, not one per preset: a folder of 50,000 is written in seconds.
    AtomicFile::syncFileSystemOf (folder);
    return folder;
}

size_t bareWalk (const std::filesystem::path& folder, const std::string& search)
{
    std::vector<BareRow> rows;
    std::ifstream in;

    for (const auto& entry : std::filesystem::directory_iterator (folder))
    {
        // The name test comes first as it needs no file status, and the type test guards
        // file_size(), which may throw for a directory.
        if (lowered (entry.path().extension().string()) != ".syx" || ! entry.is_regular_file()
            || entry.file_size() != (std::uintmax_t) SysexDumps::presetDumpSize)
            continue;

        unsigned char bytes[SysexReader::summaryBytes];
        in.open (entry.path(), std::ios::binary);
        const bool read = (bool) in.read (reinterpret_cast<char*> (bytes), sizeof (bytes));
        // The stream is reused and open() fails on one still open, so it is closed even after a
        // failed read.
        in.close();

        if (! read)
            continue;

        std::string name;

        for (int word = 0; word < SysexReader::nameLength / 2; ++word)
        {
            // Three dump bytes give one word of two characters, high byte first: 0x4261 adds "B",
            // then "a".
            const int value = SysexDumps::decodeWord (bytes + SysexDumps::headerSize + 3 * word);
            name += (char) (value >> 8);
            name += (char) (value & 0xFF);
        }

        if (search.empty() || lowered (name).find (search) != std::string::npos)
            rows.push_back ({ entry.path().filename().string(), name, SysexDumps::decodeWord (bytes + categoryWordAt) >> 8 });
    }

    // Compares bytes, not numbers: "Bass Brass 136.syx" comes before "Bass Brass 72.syx".
    std::sort (rows.begin(), rows.end(), [] (const BareRow& a, const BareRow& b) { return a.fileName < b.fileName; });
    return rows.size();
}
