/*
 * Starts the processor on data folders in various states and checks what is created, rebuilt, kept
 * or left alone. The start tests build a processor, often destroy it, then read the files from
 * disk or through a separately opened settings object; some edit the files and start again. Preset
 * unpacking runs on small archives made in memory, and atomic writing and the setting aside of
 * unreadable settings are also called directly. Failures are brought about by broken contents, a
 * file size limit and replaced rename calls. The rule running through the tests is that the user's
 * data is neither overwritten nor lost.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "AtomicFile.h"
#include "DataFolderSetup.h"
#include "FactoryPresets.h"
#include "FileSizeLimit.h"
#include "FuzzRegressions.h"
#include "ProcessorFixture.h"
#include "RawEntries.h"
#include "TemporaryFolder.h"

namespace
{
    juce::File dataFolder()   { return DataFolder::get(); }

    // Opens the plugin's settings file anew from disk. The tests that use it destroy their
    // processor first, so they see what a finished run left behind.
    SettingsFile::Owned pluginSettings()
    {
        return DataFolderSetup::openSettings (dataFolder(), DataFolder::pluginSettingsName);
    }

    /** A small archive shaped like the factory one: a top folder, packs, one with sub-folders. */
    juce::MemoryBlock makeArchive (std::initializer_list<const char*> paths)
    {
        juce::ZipFile::Builder builder;

        for (auto* path : paths)
        {
            const auto contents = juce::String ("bytes of ") + path;
            // The stream keeps its own copy of the bytes (the true argument), because contents is
            // gone by the time writeToStream reads the entries. The builder takes ownership of the
            // stream.
            builder.addEntry (new juce::MemoryInputStream (contents.toRawUTF8(), contents.getNumBytesAsUTF8(), true),
                              0, path, juce::Time::getCurrentTime());
        }

        juce::MemoryOutputStream out;
        builder.writeToStream (out, nullptr);
        return out.getMemoryBlock();
    }

    // Passes on the block's own pointer and size, so callers keep the block in a local variable
    // for as long as the result is in use.
    DataFolderSetup::EmbeddedFile asEmbedded (const juce::MemoryBlock& block)
    {
        return { block.getData(), block.getSize() };
    }
}

TEST_F (ProcessorTest, FirstStartCreatesTheWholeTree)
{
    auto built = build();
    const auto folder = dataFolder();

    EXPECT_EQ (built.processor->dataFolder, folder);
    EXPECT_TRUE (folder.getFullPathName().endsWith (".config/Drel Virid Inc./Quillatern 52"));
    // The data folder must resolve to a place under the fixture's home, or these tests would work
    // on the real settings of whoever runs them.
    EXPECT_TRUE (folder.isAChildOf (home.getFolder()));
    EXPECT_TRUE (folder.getChildFile ("Hardware bank").isDirectory());
    EXPECT_TRUE (folder.getChildFile ("Presets Library/User").isDirectory());
    // This is the exact size of the default categories file in bytes, so a change to that file's
    // text has to be matched here.
    EXPECT_EQ (folder.getChildFile ("PresetCategories.xml").getSize(), 729);
    EXPECT_TRUE (folder.getChildFile ("Quillatern 52 Editor.prefs").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("Quillatern 52 Editor Standalone.prefs").existsAsFile());

    auto categories = juce::XmlDocument::parse (built.processor->categoriesFile);
    ASSERT_NE (categories, nullptr);
    EXPECT_EQ (categories->getTagName(), "CATEGORY");
    EXPECT_EQ (categories->getNumChildElements(), 32);
    // The element at zero-based index 5 carries the tag "6". A name that starts with a digit is
    // not legal XML, but JUCE's parser accepts it.
    EXPECT_EQ (categories->getChildElement (5)->getStringAttribute ("Name"), "BASS");
    EXPECT_EQ (categories->getChildElement (5)->getTagName(), "6");
}

TEST_F (ProcessorTest, FirstStartSettingsHoldEveryDefaultKey)
{
    auto built = build();
    built.processor.reset();

    const auto folder = dataFolder();
    auto settings = pluginSettings();
    auto& all = settings->getAllProperties();

    // 58 from the embedded file, plus the computed folders and the librarian's AutoSend.
    EXPECT_EQ (all.size(), 58 + 5);

    // The 5 added above are the four folder keys in this table (PresetSelectorFolder and the three
    // CurrentWorkingDirectory ones) and AutoSend. The table is a selection, while the count covers
    // the whole file.
    const std::pair<const char*, juce::String> expected[] =
    {
        { "KnobBehavior", "Vertical" }, { "TooltipsActive", "1" }, { "MidiPortWarnings", "1" },
        { "DelayFilterControlInSendAll", "" }, { "PreferencesShouldFade", "1" },
        { "PresetSelectorFolder", folder.getChildFile ("Hardware bank").getFullPathName() },
        { "CurrentWorkingDirectory", folder.getChildFile ("Presets Library/User").getFullPathName() },
        { "CurrentWorkingDirectorySequence", folder.getFullPathName() },
        { "CurrentWorkingDirectoryBank", folder.getFullPathName() },
        { "SearchSubfolders", "1" }, { "AutoSend", "1" }, { "expandView", "1" }, { "RELEASE_MODE", "1" },
        { "HardwareIsConnected", "0" }, { "FirmwareVersion", "disconnected" },
        { "knob_mode", "0" }, { "lcd_contrast", "78" }, { "follow_spp", "1" },
    };

    for (const auto& [key, value] : expected)
    {
        // The key is checked apart from its value because getValue returns an empty string for a
        // missing key, and DelayFilterControlInSendAll is expected to be empty: without this line
        // its absence would go unnoticed.
        EXPECT_TRUE (all.containsKey (key)) << key;
        EXPECT_EQ (settings->getValue (key), value) << key;
    }

    // The map is an XML element stored as one setting. Its attributes are named by controller
    // number, so "19" gives the name shown for controller 19.
    auto map = settings->getXmlValue ("CCMAPPING");
    ASSERT_NE (map, nullptr);
    EXPECT_EQ (map->getNumAttributes(), 73);
    EXPECT_EQ (map->getStringAttribute ("19"), "Filter Cutoff");
}

TEST_F (ProcessorTest, ControlChangeMapIsLoadedFromTheSettings)
{
    auto built = build();
    EXPECT_EQ (built.processor->ccMapping.getType().toString(), "CCMAPPING");
    // The loaded tree has one property for each attribute of the stored element, hence the same 73
    // as in the settings test above.
    EXPECT_EQ (built.processor->ccMapping.getNumProperties(), 73);
    EXPECT_EQ (built.processor->ccMapping["119"].toString(), "KB Transpose");
}

TEST_F (ProcessorTest, BrokenControlChangeMapLeavesItEmpty)
{
    build().processor.reset();
    {
        auto settings = pluginSettings();
        // Only this value is broken: an attribute without a value in a tag that never closes. The
        // settings file around it stays well-formed, so it is not rebuilt with the default map,
        // and the next start has to cope with the bad text.
        settings->setValue ("CCMAPPING", "<CCMAPPING 1=");
        settings->saveIfNeeded();
    }

    auto built = build();
    EXPECT_EQ (built.processor->ccMapping.getNumProperties(), 0);
}

TEST_F (ProcessorTest, LaterStartsOverwriteNothingButTheConnectionState)
{
    // The first start creates the files that are then edited; the second start further down is the
    // one under test.
    build().processor.reset();

    const auto folder = dataFolder();
    const auto categories = folder.getChildFile ("PresetCategories.xml");
    const auto standalone = folder.getChildFile ("Quillatern 52 Editor Standalone.prefs");
    ASSERT_TRUE (categories.replaceWithText ("<CATEGORY><_1 Name=\"MINE\"/></CATEGORY>"));
    // This text does not parse, yet it must survive, since the start below is the plugin's and not
    // the standalone's.
    ASSERT_TRUE (standalone.replaceWithText ("not xml at all"));

    {
        // The inner scope closes this settings object before the next start opens the same file.
        // The two connection keys get values that differ from their defaults, so that their reset
        // can be seen.
        auto settings = pluginSettings();
        settings->setValue ("TooltipsActive", false);
        settings->setValue ("FirmwareVersion", "2.0.3");
        settings->setValue ("HardwareIsConnected", true);
        settings->setValue ("KnobBehavior", "Rotary");
        settings->saveIfNeeded();
    }

    build().processor.reset();

    EXPECT_EQ (categories.loadFileAsString(), "<CATEGORY><_1 Name=\"MINE\"/></CATEGORY>");
    EXPECT_EQ (standalone.loadFileAsString(), "not xml at all");

    auto settings = pluginSettings();
    EXPECT_EQ (settings->getValue ("TooltipsActive"), "0");
    EXPECT_EQ (settings->getValue ("KnobBehavior"), "Rotary");
    // These two keys describe a connection that a new start does not have yet, so they go back to
    // their defaults while the user's choices above stay.
    EXPECT_EQ (settings->getValue ("FirmwareVersion"), "disconnected");
    EXPECT_EQ (settings->getValue ("HardwareIsConnected"), "0");
}

TEST_F (ProcessorTest, MissingOrBrokenSettingsFilesAreRebuilt)
{
    const auto folder = dataFolder();
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Quillatern 52 Editor Standalone.prefs").replaceWithText ("mine"));
    // The plugin's own file is cut off inside a tag and has to be replaced by the defaults. The
    // standalone's file is no XML either, but this start must not touch it.
    ASSERT_TRUE (folder.getChildFile ("Quillatern 52 Editor.prefs").replaceWithText ("<PROPERTIES><VALUE name="));

    auto built = build();

    EXPECT_EQ (folder.getChildFile ("Quillatern 52 Editor Standalone.prefs").loadFileAsString(), "mine");
    EXPECT_EQ (built.processor->settingsFile->getValue ("KnobBehavior"), "Vertical");
    EXPECT_EQ (built.processor->settingsFile->getValue ("FirmwareVersion"), "disconnected");
}

TEST_F (ProcessorTest, StandaloneUsesItsOwnSettingsFile)
{
    auto built = build ({}, {}, PluginAudioProcessor::Variant::standalone);
    EXPECT_EQ (built.processor->settingsFile->getFile().getFileName(), "Quillatern 52 Editor Standalone.prefs");
}

TEST_F (ProcessorTest, AFolderAtTheCategoriesPathIsLeftAlone)
{
    const auto categories = dataFolder().getChildFile ("PresetCategories.xml");
    // The folder is empty, the case in which replacing the target could remove it without any
    // error.
    ASSERT_TRUE (categories.createDirectory());

    build();
    EXPECT_TRUE (categories.isDirectory());
}

TEST_F (ProcessorTest, FactoryPresetsUnpackOnlyIntoAnEmptyFactoryFolder)
{
    const auto archive = makeArchive ({ "Drel Virid/", "Drel Virid/Factory Presets/", "Drel Virid/Factory Presets/Bass One.syx",
                                        "Drel Virid/Pack B/", "Drel Virid/Pack B/Leads/", "Drel Virid/Pack B/Leads/Lead.syx" });
    const auto library = dataFolder().getChildFile ("Presets Library");
    const auto factory = library.getChildFile ("Drel Virid");
    const auto bass = factory.getChildFile ("Factory Presets/Bass One.syx");
    const auto lead = factory.getChildFile ("Pack B/Leads/Lead.syx");

    // An overlong NUL ends the framework's count of a name's characters but not its copy of the bytes.
    const auto overlongNulName = "/" + std::string ("\xc0\x80", 2) + std::string (200, 'x');
    // The odd name is joined to the path as plain bytes and given straight to creat and mkdir, so
    // it reaches the disk unchanged. It has 2 + 200 = 202 bytes, within the 255 a name may have.
    const auto factoryPath = factory.getFullPathName().toStdString();

    struct Case { const char* description; std::function<void()> prepare; bool unpacks; };

    // What prevents unpacking is a sub-folder, even an empty or hidden one; loose files do not.
    // The cases with the odd name apply the same rule to a file and to a folder.
    const Case cases[] =
    {
        { "no factory folder", [] {}, true },
        { "a factory folder holding only files", [&] { factory.getChildFile ("loose.syx").create(); }, true },
        { "a factory folder with one empty sub-folder", [&] { factory.getChildFile ("Empty").createDirectory(); }, false },
        { "a hidden sub-folder counts", [&] { factory.getChildFile (".hidden").createDirectory(); }, false },
        { "a name holding the bytes C0 80 is looked at safely",
          [&] { factory.createDirectory(); ::close (::creat ((factoryPath + overlongNulName).c_str(), 0600)); }, true },
        { "a sub-folder of such a name counts",
          [&] { factory.createDirectory(); ::mkdir ((factoryPath + overlongNulName).c_str(), 0700); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        // Not the framework's removal, which the names above make write past its buffer.
        RawEntries::remove (library.getFullPathName().toStdString());
        // This has to follow the removal: each case starts without a library, and the first one
        // relies on that alone.
        c.prepare();

        ASSERT_EQ (FactoryPresets::needUnpacking (factory), c.unpacks);

        if (c.unpacks)
        {
            ASSERT_TRUE (FactoryPresets::unpack (asEmbedded (archive), library));
            // Each entry's bytes contain its own path, so contents that ended up under the wrong
            // name would show.
            EXPECT_EQ (bass.loadFileAsString(), "bytes of Drel Virid/Factory Presets/Bass One.syx");
            EXPECT_EQ (lead.loadFileAsString(), "bytes of Drel Virid/Pack B/Leads/Lead.syx");
        }
    }

    // Files already there keep their content.
    RawEntries::remove (library.getFullPathName().toStdString());
    // The existing file lies in a sub-folder, so needUnpacking would say no here. Calling unpack
    // directly shows that it keeps existing files by itself and still adds the missing ones.
    ASSERT_TRUE (bass.create());
    ASSERT_TRUE (bass.replaceWithText ("edited by the user"));
    ASSERT_TRUE (FactoryPresets::unpack (asEmbedded (archive), library));
    EXPECT_EQ (bass.loadFileAsString(), "edited by the user");
    EXPECT_TRUE (lead.existsAsFile());
}

TEST_F (ProcessorTest, ArchiveEntriesCannotLeaveTheLibrary)
{
    // The bad entry stands between two good ones, so the checks cover both what was unpacked
    // before it and what would have come after.
    const auto archive = makeArchive ({ "Drel Virid/ok.syx", "../../escaped.syx", "Drel Virid/after.syx" });
    const auto library = dataFolder().getChildFile ("Presets Library");
    ASSERT_TRUE (library.createDirectory());

    EXPECT_FALSE (FactoryPresets::unpack (asEmbedded (archive), library));
    EXPECT_FALSE (library.getChildFile ("Drel Virid/ok.syx").exists()) << "nothing of an unpack that stopped";
    // From the library, "../../" leads to the folder above the data folder. The next line looks in
    // the data folder itself, where the file would land if the path were followed from a folder
    // directly inside the library.
    EXPECT_FALSE (library.getParentDirectory().getParentDirectory().getChildFile ("escaped.syx").exists());
    EXPECT_FALSE (library.getParentDirectory().getChildFile ("escaped.syx").exists());
    EXPECT_FALSE (library.getChildFile ("Drel Virid/after.syx").exists()) << "unpacking stops at the bad entry";
    EXPECT_FALSE (FactoryPresets::stagingFolder (library).exists());
}

TEST_F (ProcessorTest, AtomicWritesReplaceWholeFilesOrNothing)
{
    // Neither "a" nor "b" exists yet, so the first write also has to make the parent folders.
    const auto target = home.getFolder().getChildFile ("a/b/file.bin");
    const char first[] = "first", second[] = "second version";

    EXPECT_TRUE (AtomicFile::write (target, first, 5));
    EXPECT_EQ (target.loadFileAsString(), "first");
    EXPECT_TRUE (AtomicFile::write (target, second, sizeof (second) - 1));
    EXPECT_EQ (target.loadFileAsString(), "second version");

    // A parent that is a file, and a target that is a folder, both fail and change nothing.
    EXPECT_FALSE (AtomicFile::write (target.getChildFile ("below"), first, 5));
    EXPECT_FALSE (AtomicFile::write (target.getParentDirectory(), first, 5));

    {
        // A write cut short (a full disk) leaves the old file whole.
        const FileSizeLimit fullDisk (8);
        // The text has 14 bytes and the limit is 8, so the write fails part-way. It is the same
        // text the file already holds, so the content check below looks for a shortened file, and
        // only the result tells that the write failed. The limit ends with this scope.
        EXPECT_FALSE (AtomicFile::write (target, second, sizeof (second) - 1));
    }

    EXPECT_EQ (target.loadFileAsString(), "second version");
    // The entries are counted without the hidden ones and then with them, because a temporary file
    // whose name begins with a dot would show only in the second count.
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories
                                                                  | juce::File::ignoreHiddenFiles), 1);
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
        << "no temporary file is left behind";
}

TEST_F (ProcessorTest, UnreadableSettingsAreKeptAsideAndTheFullDefaultsWritten)
{
    const auto folder = dataFolder();
    const auto settings = folder.getChildFile ("Quillatern 52 Editor.prefs");
    // Each text fails for its own reason. "Wrong root" is well-formed XML but not a PROPERTIES
    // document; C3 C3 is a lead byte without its continuation; C0 80 spells NUL in two bytes. The
    // last literal is split after \x80 because the letters A that follow are hex digits and would
    // be read as part of the escape.
    const std::pair<const char*, const char*> unreadable[] =
    {
        { "truncated",  "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"CCMAPPING\" val=\"&lt;MAP" },
        { "garbage",    "\x01\x02 not a document \xff" },
        { "wrong root", "<SETTINGS><VALUE name=\"KnobBehavior\" val=\"Rotary\"/></SETTINGS>" },
        { "not UTF-8",  "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"KnobBehavior\" val=\"\xc3\xc3\"/></PROPERTIES>" },
        { "overlong",   "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"KnobBehavior\" val=\"\xc0\x80" "AAAAAAAAAAAAAAAAAAAA\"/></PROPERTIES>" },
    };

    for (const auto& [what, text] : unreadable)
    {
        // Each round starts from an empty folder, so neither the file set aside nor the settings
        // rebuilt in the round before can satisfy its checks.
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        // strlen gives the full length, since none of the texts contains a zero byte: even the
        // overlong NUL is made of two non-zero bytes.
        const juce::MemoryBlock bytes (text, std::strlen (text));
        ASSERT_TRUE (settings.replaceWithData (bytes.getData(), bytes.getSize()));

        const auto aside = DataFolderSetup::setAsideUnreadableSettings (settings);

        EXPECT_TRUE (aside.existsAsFile()) << what;
        juce::MemoryBlock kept;
        aside.loadFileAsData (kept);
        EXPECT_EQ (kept, bytes) << what << ": the old bytes are kept";
        EXPECT_TRUE (aside.getFileName().startsWith ("Quillatern 52 Editor (unreadable ")) << aside.getFileName();
        EXPECT_FALSE (settings.exists()) << what;

        // With the unreadable file out of the way, this start finds no settings file and writes
        // the defaults in full.
        auto built = build();
        EXPECT_TRUE (built.processor->settingsFile->containsKey ("CCMAPPING")) << what << ": the complete defaults, as on a first start";
    }

    // This is the file written by the last round's start, so it is known to be readable. For such
    // a file the call returns a File that does not exist.
    ASSERT_TRUE (settings.existsAsFile());
    EXPECT_FALSE (DataFolderSetup::setAsideUnreadableSettings (settings).exists()) << "a readable file stays where it is";
    EXPECT_TRUE (settings.existsAsFile());
}

// Two starts may find the same unreadable file and stamp the same second: the name the other
// one took first keeps what it set aside there.
TEST (DataFolderSetup, AnUnreadableSettingsFileGoesAsideWithoutReplacingAnotherStartsOne)
{
    TemporaryFolder folder;
    const auto settings = folder / "Quillatern 52 Editor.prefs";
    ASSERT_TRUE (settings.replaceWithText ("ours, unreadable"));

    juce::File takenByTheOther;
    // Plays the other start: it takes the first name it is offered and leaves later ones free, so
    // a second attempt under another name can succeed.
    const auto otherStartTakes = [&takenByTheOther] (const juce::File& name)
    {
        if (takenByTheOther == juce::File())
            (takenByTheOther = name).replaceWithText ("theirs, unreadable");
    };

    // Both kinds of rename are replaced, so the name is taken whichever is tried first. The
    // lambdas copy otherStartTakes, but the copies refer to the same takenByTheOther, so only one
    // name is taken in all.
    RenameCalls calls;
    calls.renameWithFlags = [otherStartTakes] (const juce::File& from, const juce::File& to, unsigned int flags)
    {
        // The file appears after the name was chosen and just before the rename, so looking
        // beforehand whether the name is free cannot notice it. The rename itself has to refuse.
        otherStartTakes (to);
        return RenameCalls::renameWithFlagsBySystem (from, to, flags);
    };
    calls.rename = [otherStartTakes] (const juce::File& from, const juce::File& to)
    {
        otherStartTakes (to);
        return RenameCalls::renameBySystem (from, to);
    };

    const auto aside = DataFolderSetup::setAsideUnreadableSettings (settings, calls);

    // If neither replaced call had run, there would have been no clash and the checks below would
    // prove nothing.
    ASSERT_NE (takenByTheOther, juce::File());
    EXPECT_EQ (takenByTheOther.loadFileAsString(), "theirs, unreadable") << "the other start's file was replaced";
    EXPECT_NE (aside, takenByTheOther);
    EXPECT_EQ (aside.loadFileAsString(), "ours, unreadable");
    EXPECT_FALSE (settings.exists());
}

// The framework's XML reader walks a file's text as UTF-8 unchecked: bytes that are not UTF-8
// made it read past the end of the buffer it had loaded them into.
TEST (DataFolderSetup, TheFuzzedSettingsFileThatIsNotUtf8IsKeptAside)
{
    const auto content = FuzzRegressions::fileContentOf (FuzzRegressions::input ("file-readers-non-utf8-settings"));
    // With empty input the test would say nothing about bytes that are not UTF-8.
    ASSERT_GT (content.getSize(), 0u);

    TemporaryFolder folder;
    const auto settings = folder / "Quillatern 52 Editor.prefs";
    ASSERT_TRUE (settings.replaceWithData (content.getData(), content.getSize()));

    const auto aside = DataFolderSetup::setAsideUnreadableSettings (settings);

    EXPECT_FALSE (settings.exists());
    // The file is compared as raw bytes, because reading it as text could change the very bytes
    // that matter here.
    juce::MemoryBlock kept;
    EXPECT_TRUE (aside.loadFileAsData (kept));
    EXPECT_EQ (kept, content);
}
