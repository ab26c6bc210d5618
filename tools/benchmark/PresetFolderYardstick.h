#pragma once

#include <juce_core/juce_core.h>
#include <cstddef>
#include <filesystem>
#include <string>

/** A library folder as users keep them, in the temporary folder: `presets` presets of many
    names and all categories, with a sub-folder and a file that is no preset beside them. */
juce::File writeLibraryFolder (int presets);

/** The least a listing can do: walk the folder, keep the regular files with the extension
    and size of a preset, read the bytes that hold name and category, keep the names that
    hold the (lower-case) search text, sort by file name. Returns the rows kept. It reads
    the bytes itself, the yardstick the program's own readers are held against. */
size_t bareWalk (const std::filesystem::path& folder, const std::string& search);
