/*
 * Prepares the data folder and opens the settings in it, so that a missing or damaged file ends in
 * fresh defaults. Default files go through writeWhenMissing, which leaves an existing file alone.
 * Opening runs in a fixed order: check the bytes, parse, and if either fails, rename the file
 * aside, write the defaults and open again. applyEditorDefaults then works on the opened settings
 * and fills in the absent keys.
 */
#include "DataFolderSetup.h"
#include "AtomicFile.h"
#include "StagedFile.h"
#include "DataFolder.h"
#include "NoReplaceRename.h"
#include "RegularFileReader.h"
#include "Utf8Text.h"
#include "XmlDepthCheck.h"
#include <cerrno>

namespace
{
    /** Names taken by other starts one after another, beyond any real race. */
    constexpr int maximumSetAsideAttempts = 8;

    /** The settings that name the folders last saved into: presets, bank files, sequences. */
    constexpr const char* lastUsedFolderKeys[] = { "CurrentWorkingDirectory", "CurrentWorkingDirectoryBank",
                                                   "CurrentWorkingDirectorySequence" };

    bool isUtf16 (const char* text, size_t size)
    {
        // The size is tested first because both byte order mark tests read two bytes.
        return size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (text)
                              || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (text));
    }
}


bool DataFolderSetup::createFolders (const juce::File& dataFolder, EmbeddedFile categories)
{
    if (! dataFolder.exists())
        dataFolder.createDirectory();

    const auto bank = DataFolder::hardwareBank (dataFolder);

    if (! bank.exists())
        bank.createDirectory();

    // Only this result is returned: a folder created above or below does not count as a written
    // file.
    const bool wrote = writeWhenMissing (DataFolder::categoriesFile (dataFolder), categories);

    const auto user = DataFolder::userPresets (dataFolder);

    // createDirectory also makes missing parents, so "Presets Library" comes into being here along
    // with "User".
    if (! user.isDirectory())
        user.createDirectory();

    return wrote;
}

bool DataFolderSetup::writeWhenMissing (const juce::File& file, EmbeddedFile contents)
{
    // The order matters: with a file already there or no data to write, the parent folder is not
    // created either.
    if (file.exists() || contents.data == nullptr || ! AtomicFile::createParentFolder (file))
        return false;

    // Put in place only while the name is free: a settings file another instance or program
    // writes meanwhile is theirs, never replaced by the defaults.
    StagedFile staged (file, contents.data, contents.size, std::nullopt, StagedFile::Sync::later);
    return staged.isWhole() && staged.createAs (file);
}

bool DataFolderSetup::writeMissingSettingsFiles (const juce::File& dataFolder, EmbeddedFile defaultSettings)
{
    bool wrote = false;

    // The write stands before "|| wrote" so that it runs for both names. The other way round,
    // writing the first file would skip the second.
    for (auto* name : { DataFolder::standaloneSettingsName, DataFolder::pluginSettingsName })
        wrote = writeWhenMissing (DataFolder::settingsFile (name, dataFolder), defaultSettings) || wrote;

    return wrote;
}

bool DataFolderSetup::holdsTextTheXmlReaderCanWalk (const juce::File& file)
{
    // A file that gives no bytes counts as unreadable, so a missing settings file yields false
    // here as well.
    const auto bytes = RegularFileReader::read (file, maximumSettingsSize);
    return bytes && isTextTheXmlReaderCanWalk (static_cast<const char*> (bytes->getData()), bytes->getSize());
}

bool DataFolderSetup::isTextTheXmlReaderCanWalk (const char* text, size_t size)
{
    // UTF-16 text is let past the UTF-8 test because its byte order mark, FF FE or FE FF, is never
    // valid UTF-8. The size limit of 1048576 bytes also keeps the cast to int below in range.
    if (size > maximumSettingsSize || (! isUtf16 (text, size) && ! Utf8Text::isWellFormed (text, size)))
        return false;

    // Values are text: only the control-change map is ever parsed again, and checked first.
    return XmlDepthCheck::isPlainDocumentWithin (juce::String::createStringFromData (text, (int) size), maximumSettingsDepth,
                                                 XmlDepthCheck::Values::asText);
}

juce::File DataFolderSetup::setAsideUnreadableSettings (const juce::File& settingsFile, const RenameCalls& calls)
{
    // A folder, a FIFO or a device at the file's place is as unreadable as a broken file.
    if (! settingsFile.exists())
        return {};

    // The byte check must stay on the left: it keeps unsuitable text away from the parser. A
    // well-formed document with another root tag still counts as unreadable.
    if (holdsTextTheXmlReaderCanWalk (settingsFile) && juce::parseXMLIfTagMatches (settingsFile, "PROPERTIES"))
        return {};

    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H-%M-%S");
    // The suffix goes before the extension: "Name.prefs" becomes "Name (unreadable <date and
    // time>).prefs", in the same folder, so the rename stays within one directory.
    const auto wanted = settingsFile.getSiblingFile (settingsFile.getFileNameWithoutExtension()
                                                     + " (unreadable " + stamp + ")"
                                                     + settingsFile.getFileExtension());

    // Another start setting its file aside in the same second may take the free name first:
    // the framework's move would remove what that one kept there.
    for (int attempt = 0; attempt < maximumSetAsideAttempts; ++attempt)
    {
        // Asked anew on each attempt, so a name that was taken since the last one is now seen and
        // a numbered one is chosen instead.
        const auto aside = wanted.getNonexistentSibling();

        if (NoReplaceRename::rename (settingsFile, aside, calls))
            return aside;

        // Only a taken name is worth another try; any other error would just repeat.
        if (errno != EEXIST)
            break;
    }

    // Also reached when the rename failed or all eight attempts met a taken name. The file then
    // still stands at its old place.
    return {};
}

DataFolderSetup::OpenedSettings DataFolderSetup::openReadableSettings (const juce::File& dataFolder,
                                                                       const juce::String& applicationName,
                                                                       EmbeddedFile defaultSettings)
{
    const auto file = DataFolder::settingsFile (applicationName, dataFolder);
    OpenedSettings opened;

    if (holdsTextTheXmlReaderCanWalk (file))
        opened.settings = openSettings (dataFolder, applicationName);

    // A null pointer means the bytes failed the check, so it is tested before isValidFile(). A
    // missing file comes this way too: nothing is set aside, the defaults are written and then
    // opened.
    if (opened.settings == nullptr || ! opened.settings->isValidFile())
    {
        // The first object is let go before its file is renamed, so it cannot act on the path
        // while the file is replaced. Setting aside must come before writing, because
        // writeWhenMissing does nothing while the name is occupied.
        opened.settings.reset();
        opened.keptAside = setAsideUnreadableSettings (file);
        writeWhenMissing (file, defaultSettings);
        opened.settings = openSettings (dataFolder, applicationName);
    }

    return opened;
}

juce::StringArray DataFolderSetup::lastUsedFolders (const SettingsFile& settings)
{
    juce::StringArray folders;

    // Only absolute paths are passed on, since juce::File expects one. The folders may no longer
    // exist, and one folder named by two keys appears twice.
    for (const auto* key : lastUsedFolderKeys)
        if (const auto stored = settings.getValue (key); juce::File::isAbsolutePath (stored))
            folders.add (stored);

    return folders;
}

// Makes no check of the bytes itself; openReadableSettings does that before its first call.
SettingsFile::Owned DataFolderSetup::openSettings (const juce::File& dataFolder,
                                                             const juce::String& applicationName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = "prefs";
    options.folderName = "Drel Virid Inc./Quillatern 52/";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // In milliseconds: changes made within three seconds of each other can share one write.
    options.millisecondsBeforeSaving = 3000;

    auto settings = SettingsFile::open (DataFolder::settingsFile (applicationName, dataFolder), options);
    settings->saveIfNeeded();
    return settings;
}

void DataFolderSetup::applyEditorDefaults (SettingsFile& settings, const juce::File& dataFolder)
{
    const std::pair<const char*, juce::var> defaults[] =
    {
        { "KnobBehavior",                    "Vertical" },
        { "TooltipsActive",                  true },
        { "MidiPortWarnings",                true },
        { "DelayFilterControlInSendAll",     false },
        { "PreferencesShouldFade",           true },
        { "PresetSelectorFolder",            DataFolder::hardwareBank (dataFolder).getFullPathName() },
        { "CurrentWorkingDirectory",         DataFolder::userPresets (dataFolder).getFullPathName() },
        { "CurrentWorkingDirectorySequence", dataFolder.getFullPathName() },
        { "CurrentWorkingDirectoryBank",     dataFolder.getFullPathName() },
        { "SearchSubfolders",                true },
        { "AutoSend",                        1 },
        { "expandView",                      true },
        { "RELEASE_MODE",                    1 },
    };

    // The test is for the key, not its value: a user's stored false for "TooltipsActive" stays
    // false although the default is true.
    for (const auto& [key, value] : defaults)
        if (! settings.containsKey (key))
            settings.setValue (key, value);

    // Set on every call, unlike the defaults above: what the last session stored about the
    // connection says nothing about this one.
    settings.setValue ("HardwareIsConnected", false);
    settings.setValue ("FirmwareVersion", "disconnected");
    // Saved at once instead of after the delay set in openSettings.
    settings.saveIfNeeded();
}
