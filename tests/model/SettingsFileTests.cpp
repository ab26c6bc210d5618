#include <gtest/gtest.h>
#include "AtomicFile.h"
#include "SettingsFile.h"
#include "TemporaryFolder.h"

namespace
{
    /** Long enough that no save in these tests is written by the writer before it is asked to. */
    constexpr int neverWithinATest = 600000;

    juce::PropertiesFile::Options settingsOptions()
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.millisecondsBeforeSaving = 3000;
        return options;
    }

    /** What the file on the disk holds for the key, read by the framework's own reader. */
    juce::String storedValue (const juce::File& file, const juce::String& key)
    {
        juce::PropertiesFile reread (file, settingsOptions());
        return reread.getValue (key);
    }

    struct SettingsFileTest : ::testing::Test
    {
        TemporaryFolder folder { "qln52-settings" };
        juce::File file = folder / "Settings.prefs";
    };
}

TEST_F (SettingsFileTest, ASaveIsHandedToTheWriterAndChangesInARowAreWrittenTogether)
{
    SettingsFile settings (file, settingsOptions(), neverWithinATest);

    for (const auto* value : { "one", "two", "three" })
    {
        settings.setValue ("key", value);
        settings.saveIfNeeded();
        EXPECT_FALSE (file.existsAsFile()) << "written on the caller's thread after " << value;
    }

    EXPECT_EQ (settings.getValue ("key"), "three") << "the values are read back at once";
    ASSERT_TRUE (settings.saveAndWait());
    EXPECT_EQ (storedValue (file, "key"), "three");
    EXPECT_FALSE (settings.needsToBeSaved());
}

TEST_F (SettingsFileTest, WhatIsStillPendingIsWrittenWhenTheFileGoesAway)
{
    {
        SettingsFile settings (file, settingsOptions(), neverWithinATest);
        settings.setValue ("saved", "asked for");
        settings.saveIfNeeded();
        settings.setValue ("unsaved", "only changed");
    }

    EXPECT_EQ (storedValue (file, "saved"), "asked for");
    EXPECT_EQ (storedValue (file, "unsaved"), "only changed");
}

TEST_F (SettingsFileTest, TheWriterWritesASaveWithoutBeingAsked)
{
    SettingsFile settings (file, settingsOptions(), 0);
    settings.setValue ("key", "value");
    settings.saveIfNeeded();

    // Waits for the value to land, up to a bound, never for a fixed time.
    const auto giveUp = juce::Time::getMillisecondCounter() + 10000;

    while (storedValue (file, "key") != "value" && juce::Time::getMillisecondCounter() < giveUp)
        juce::Thread::yield();

    EXPECT_EQ (storedValue (file, "key"), "value");
    EXPECT_FALSE (settings.needsToBeSaved());
}

TEST_F (SettingsFileTest, OpeningTheFileAgainReadsWhatAnotherOneJustChanged)
{
    const auto first = SettingsFile::open (file, settingsOptions());
    first->setValue ("port", "Quillatern 52");
    first->saveIfNeeded();

    const auto second = SettingsFile::open (file, settingsOptions());
    EXPECT_EQ (second->getValue ("port"), "Quillatern 52");
}

TEST_F (SettingsFileTest, TheFileKeepsTheFrameworksLayoutWithXmlValuesAsElements)
{
    {
        SettingsFile settings (file, settingsOptions(), neverWithinATest);
        settings.setValue ("text", "a < b");
        juce::XmlElement mapping ("CCMAPPING");
        mapping.setAttribute ("cc", 74);
        settings.setValue ("CCMAPPING", &mapping);
    }

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    const auto* stored = xml->getChildByAttribute ("name", "CCMAPPING");
    ASSERT_NE (stored, nullptr);
    ASSERT_NE (stored->getChildByName ("CCMAPPING"), nullptr);
    EXPECT_EQ (stored->getChildByName ("CCMAPPING")->getIntAttribute ("cc"), 74);
    EXPECT_EQ (storedValue (file, "text"), "a < b");
}

TEST_F (SettingsFileTest, AFileWrittenWithTheSyncLeftForLaterIsWholeAndAlone)
{
    const juce::String text ("default contents");
    ASSERT_TRUE (AtomicFile::write (file, text.toRawUTF8(), text.getNumBytesAsUTF8(), AtomicFile::Sync::later));
    EXPECT_EQ (file.loadFileAsString(), text);
    EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "no temporary file is left";
    EXPECT_TRUE (AtomicFile::syncFileSystemOf (folder.getFolder()));
    EXPECT_FALSE (AtomicFile::syncFileSystemOf (folder / "missing"));
}
