#pragma once

#include "DataFolderSetup.h"
#include "RenameCalls.h"
#include <functional>

/** The factory presets in the library's folder "Drel Virid", unpacked from the embedded
    archive while that folder is missing or holds no sub-folder (one with sub-folders is the
    user's and is left alone). Presets the user keeps there (the folder may hold files, and the
    standalone or a host may save into it at any moment) are never copied, moved or removed:
    the unpack is staged whole in a hidden folder beside the factory folder, on the disk before
    anything is put in place, and then each of the archive's sub-folders is renamed into the
    factory folder without replacing anything (into no factory folder, the staged one goes in
    one rename). A start cut short while staging, by a kill or a full disk, leaves no factory
    preset; one cut short while putting the sub-folders in place leaves the staging folder, and
    the next start, seeing it, adds the sub-folders still missing. */
struct FactoryPresets
{
    /** Writes one unpacked file; true when the file holds the bytes. */
    using FileWriter = std::function<bool (const juce::File& target, const void* data, size_t size)>;

    /** The atomic writer, leaving the wait for the disk to the staged folder's one wait. */
    static bool writeWithoutWaiting (const juce::File& target, const void* data, size_t size);

    /** What an unpack does to the disk, in this order (writeFile and moveIntoPlace once each). */
    enum class Step { removeLeftover, createStagingFolder, writeFile, syncToDisk, moveIntoPlace, removeStagingFolder };

    /** How an unpack takes its steps; tests give writers and renames that fail, and a step that
        ends the unpack where it stands, as a kill would. */
    struct Steps
    {
        FileWriter write = writeWithoutWaiting;
        RenameCalls renames;
        /** Asked before each step; false ends the unpack at once, tidying nothing. */
        std::function<bool (Step)> goOn = [] (Step) { return true; };
    };

    enum class Outcome { nothingToDo, unpacked, failed };

    /** What a start does: unpacks when the factory folder needs it or a staging folder tells of
        an unpack cut short. Costs two looks at the disk when there is nothing to do, and lists
        no folder where a link count answers. While another start (of another program) is at it,
        this one does nothing. */
    static Outcome install (DataFolderSetup::EmbeddedFile archive, const juce::File& presetsLibraryFolder);
    static Outcome install (DataFolderSetup::EmbeddedFile archive, const juce::File& presetsLibraryFolder, const Steps& steps);

    /** True when the factory folder is missing or holds no sub-folder (hidden ones count). */
    static bool needUnpacking (const juce::File& factoryFolder);

    /** Removes what an earlier unpack staged, stages each of the archive's entries whose name
        in the factory folder is free, and renames them into it. False when anything could not
        be written or an entry would land outside the staging folder: with nothing put in place
        and no staging folder left when it failed while staging, else with the staging folder
        left for the next start. */
    static bool unpack (DataFolderSetup::EmbeddedFile archive, const juce::File& presetsLibraryFolder);
    static bool unpack (DataFolderSetup::EmbeddedFile archive, const juce::File& presetsLibraryFolder, const Steps& steps);

    /** The hidden folder beside the factory folder where an unpack is staged. */
    static juce::File stagingFolder (const juce::File& presetsLibraryFolder);
};
