#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include "RenameCalls.h"
#include "SettingsFile.h"

/** First-start work on the data folder: its sub-folders, the default files that are
    missing and the settings file with the editor's default keys (FactoryPresets unpacks the
    factory presets). Nothing here reports a failure: the processor runs on with whatever exists. */
struct DataFolderSetup
{
    struct EmbeddedFile
    {
        const void* data = nullptr;
        size_t size = 0;
    };

    /** Creates the data folder with "Hardware bank" and "Presets Library/User", and
        writes the categories file when nothing stands at its path (true when it did).
        Like every default file, it is written without waiting for the disk: whoever writes
        default files calls AtomicFile::syncFileSystemOf once after them. */
    static bool createFolders (const juce::File& dataFolder, EmbeddedFile categories);

    /** Writes both settings files from the embedded default where they are missing; true when it wrote one. */
    static bool writeMissingSettingsFiles (const juce::File& dataFolder, EmbeddedFile defaultSettings);

    /** Far more than a settings file holds (a few kilobytes) or nests (four levels). */
    static constexpr size_t maximumSettingsSize = 1024 * 1024;
    static constexpr int maximumSettingsDepth = 256;

    /** The framework's XML reader walks a file's bytes as UTF-8 unchecked (UTF-16 it converts
        first): bytes that are not UTF-8 make it step past the end of the text it loaded, so
        they must never reach it. It calls itself for every level of nesting, so a document
        nesting deeper than maximumSettingsDepth must not reach it either (values are text;
        the one that is parsed again is checked when it is). False too for a file that is larger
        than maximumSettingsSize, is no regular file or cannot be read. */
    static bool holdsTextTheXmlReaderCanWalk (const juce::File&);
    /** The same check for a settings file's text. */
    static bool isTextTheXmlReaderCanWalk (const char* text, size_t size);

    /** A settings file that is not a readable properties document would be read as empty and
        then overwritten with the defaults alone, losing the control-change map and every
        mirrored setting. Such a file is renamed aside, with the date and time in its name,
        so that the defaults can be written afresh. A name another program takes meanwhile
        keeps what it holds. Returns the set-aside file, or a non-existent File when there was
        nothing to do. */
    static juce::File setAsideUnreadableSettings (const juce::File& settingsFile, const RenameCalls& calls = {});

    struct OpenedSettings
    {
        SettingsFile::Owned settings;
        juce::File keptAside;   // where an unreadable file was set aside; a non-existent File when none was
    };

    /** The settings file of that name, read when it can be; one that cannot is set aside (only
        this file: the other program may be reading its own right now) and the defaults are
        written afresh. Bytes the XML reader cannot walk never reach it, and a good file is
        parsed once. */
    static OpenedSettings openReadableSettings (const juce::File& dataFolder, const juce::String& applicationName,
                                                EmbeddedFile defaultSettings);

    /** The folders last saved into (presets, bank files, sequences), as the settings name them. */
    static juce::StringArray lastUsedFolders (const SettingsFile& settings);

    static SettingsFile::Owned openSettings (const juce::File& dataFolder,
                                                       const juce::String& applicationName);

    /** Adds every editor setting that is absent, then marks the instrument as not connected. */
    static void applyEditorDefaults (SettingsFile& settings, const juce::File& dataFolder);

    /** Writes data to path unless something already stands there, or comes to stand there
        meanwhile (never replaced); true when it wrote. */
    static bool writeWhenMissing (const juce::File& file, EmbeddedFile contents);
};
