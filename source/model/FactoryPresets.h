#pragma once

#include "DataFolderSetup.h"
#include <functional>

/** The factory presets in the library's folder "Drel Virid", unpacked from the embedded
    archive while that folder is missing or holds no sub-folder (one with sub-folders is the
    user's and is left alone). An unpack is staged in a hidden folder beside the factory folder
    and put in its place in one rename, so that a start cut short, by a kill or a full disk,
    leaves either no unpack or all of it, and the next start tries again. */
struct FactoryPresets
{
    /** Writes one unpacked file; true when the file holds the bytes. */
    using FileWriter = std::function<bool (const juce::File& target, const void* data, size_t size)>;

    /** The atomic writer, leaving the wait for the disk to the staged folder's one wait. */
    static bool writeWithoutWaiting (const juce::File& target, const void* data, size_t size);

    enum class Outcome { nothingToDo, unpacked, failed };

    /** What a start does: removes a staging folder a killed start left, then unpacks when the
        factory folder needs it. Costs two looks at the disk when there is nothing to do, and
        lists no folder where a link count answers. While another start (of another program)
        is at it, this one does nothing. */
    static Outcome install (DataFolderSetup::EmbeddedFile archive, const juce::File& presetsLibraryFolder,
                            const FileWriter& write = writeWithoutWaiting);

    /** True when the factory folder is missing or holds no sub-folder (hidden ones count). */
    static bool needUnpacking (const juce::File& factoryFolder);

    /** Unpacks the archive into the staging folder, after a copy of what the factory folder
        holds already (those files keep their content), and swaps the result into the factory
        folder's place. False, with the factory folder as it was and no staging folder left,
        when anything could not be written or an entry would land outside the staging folder. */
    static bool unpack (DataFolderSetup::EmbeddedFile archive, const juce::File& presetsLibraryFolder,
                        const FileWriter& write = writeWithoutWaiting);

    /** The hidden folder beside the factory folder where an unpack is staged. */
    static juce::File stagingFolder (const juce::File& presetsLibraryFolder);
};
