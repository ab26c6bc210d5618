#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include "AtomicFile.h"
#include "ChildTestProcesses.h"
#include "DataFolderSetup.h"
#include "DiskWriter.h"
#include "FileSizeLimit.h"
#include "ReadOnlyFolder.h"
#include "SettingsFile.h"
#include "TemporaryFolder.h"

namespace
{
    /** Long enough that no save in these tests is written by the writer before it is asked to. */
    constexpr int neverWithinATest = 600000;

    SettingsFile::WriterOptions writing (int coalesceMilliseconds, int retryMilliseconds = SettingsFile::WriterOptions().retryMilliseconds)
    {
        SettingsFile::WriterOptions options;
        options.coalesceMilliseconds = coalesceMilliseconds;
        options.retryMilliseconds = retryMilliseconds;
        return options;
    }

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
    SettingsFile settings (file, settingsOptions(), writing (neverWithinATest));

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
        SettingsFile settings (file, settingsOptions(), writing (neverWithinATest));
        settings.setValue ("saved", "asked for");
        settings.saveIfNeeded();
        settings.setValue ("unsaved", "only changed");
    }

    EXPECT_EQ (storedValue (file, "saved"), "asked for");
    EXPECT_EQ (storedValue (file, "unsaved"), "only changed");
}

TEST_F (SettingsFileTest, TheWriterWritesASaveWithoutBeingAsked)
{
    SettingsFile settings (file, settingsOptions(), writing (0));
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

// Each instance wrote every value it held: a key that another instance had changed or removed
// since came back as it was, and one it had added was lost.
TEST_F (SettingsFileTest, AWriteChangesOnlyTheKeysThisInstanceChangedAndTakesInTheOthers)
{
    const auto first = SettingsFile::open (file, settingsOptions(), writing (neverWithinATest));
    first->setValue ("shared", "at start");
    first->setValue ("removedByOther", "at start");
    first->setValue ("xmlKept", "<a b=\"1\"/>");
    ASSERT_TRUE (first->saveAndWait());
    const auto second = SettingsFile::open (file, settingsOptions(), writing (neverWithinATest));

    second->setValue ("shared", "second's");
    second->setValue ("addedByOther", "second's");
    second->removeValue ("removedByOther");
    ASSERT_TRUE (second->saveAndWait());
    first->setValue ("mine", "first's");
    ASSERT_TRUE (first->saveAndWait());

    for (const auto& [key, expected] : { std::pair<const char*, const char*> { "shared", "second's" }, { "addedByOther", "second's" },
                                         { "mine", "first's" }, { "removedByOther", "" }, { "xmlKept", "<a b=\"1\"/>" } })
    {
        EXPECT_EQ (storedValue (file, key), expected) << key;
        EXPECT_EQ (first->getValue (key), expected) << key << ": the first instance holds it too";
    }

    EXPECT_FALSE (first->containsKey ("removedByOther"));

    // A key both change: the last write wins, and neither instance loses the other's keys.
    first->setValue ("shared", "first's again");
    ASSERT_TRUE (first->saveAndWait());
    second->setValue ("secondOnly", "yes");
    ASSERT_TRUE (second->saveAndWait());
    EXPECT_EQ (storedValue (file, "shared"), "first's again");
    EXPECT_EQ (storedValue (file, "mine"), "first's");
    EXPECT_EQ (storedValue (file, "secondOnly"), "yes");
}

TEST_F (SettingsFileTest, TheFileKeepsTheFrameworksLayoutWithXmlValuesAsElements)
{
    {
        SettingsFile settings (file, settingsOptions(), writing (neverWithinATest));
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

namespace
{
    /** Values the framework's writer handed to its XML reader at every save: a few hundred
        kilobytes of nested tags ended the process or grew the file to hundreds of megabytes,
        300 levels made the next start set the file aside, and markup came back cut short. */
    juce::String nestedTags (int depth)
    {
        return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
    }
}

TEST_F (SettingsFileTest, EveryValueButTheControlChangeMapComesBackAsTheTextItWas)
{
    const juce::String texts[] = {
        "<b>Hi</b> there",
        "<b>Hi</b>",
        nestedTags (300),
        nestedTags (20000),
        juce::String::repeatedString ("<a>", 20000),
        "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"e\">]><x>&e;</x>",
        "a & b < c > d \" e ' f\n\tg",
    };

    {
        SettingsFile settings (file, settingsOptions(), writing (neverWithinATest));

        for (int i = 0; i < (int) std::size (texts); ++i)
            settings.setValue ("text" + juce::String (i), texts[i]);

        ASSERT_TRUE (settings.saveAndWait());
    }

    EXPECT_LT (file.getSize(), 1000000) << "the file holds the texts, not what the reader made of them";
    EXPECT_TRUE (DataFolderSetup::holdsTextTheXmlReaderCanWalk (file)) << "the next start reads the file";
    EXPECT_EQ (DataFolderSetup::setAsideUnreadableSettings (file), juce::File());

    for (int i = 0; i < (int) std::size (texts); ++i)
        EXPECT_EQ (storedValue (file, "text" + juce::String (i)), texts[i]) << i;
}

TEST_F (SettingsFileTest, AValueOfNestedTagsThatEndedTheProcessIsWrittenAsText)
{
#if defined (__SANITIZE_THREAD__)
    // The framework's reader grows a quoted value an entity at a time: under the thread
    // sanitizer reading this one back takes many minutes. The other builds hold the case.
    GTEST_SKIP() << "too slow to read back under the thread sanitizer";
#endif
    // As deep as a value the file can hold (a file over the size limit is not written).
    const auto crashing = nestedTags (50000);

    {
        SettingsFile settings (file, settingsOptions(), writing (neverWithinATest));
        settings.setValue ("shareBody", crashing);
        ASSERT_TRUE (settings.saveAndWait());
    }

    EXPECT_LT (file.getSize(), 4 * crashing.length()) << "the text escaped, no more";
    EXPECT_EQ (storedValue (file, "shareBody"), crashing);
}

TEST_F (SettingsFileTest, AControlChangeMapTheReaderCannotTakeIsKeptAsTextAndNotReadAsAMap)
{
    const auto deepMap = "<CCMAPPING>" + nestedTags (DataFolderSetup::maximumSettingsDepth) + "</CCMAPPING>";

    {
        SettingsFile settings (file, settingsOptions(), writing (neverWithinATest));
        settings.setValue (SettingsFile::xmlValueKey, deepMap);
        ASSERT_TRUE (settings.saveAndWait());
    }

    EXPECT_TRUE (DataFolderSetup::holdsTextTheXmlReaderCanWalk (file));
    EXPECT_EQ (storedValue (file, SettingsFile::xmlValueKey), deepMap);
    EXPECT_EQ (SettingsFile::checkedXml (deepMap), nullptr);
    EXPECT_NE (SettingsFile::checkedXml ("<CCMAPPING 74=\"Filter Cutoff\"/>"), nullptr);
}

namespace
{
    struct TellingListener : SettingsFile::Listener
    {
        void settingsCouldNotBeWritten (const juce::File&) override   { ++told; }
        void settingRefused (const juce::String& key) override         { const std::scoped_lock guard (lock); refused.add (key); }
        std::atomic<int> told { 0 };
        std::mutex lock;
        juce::StringArray refused;
    };

    /** Waits for the condition up to a bound, never for a fixed time. */
    bool within10s (const std::function<bool()>& condition)
    {
        const auto giveUp = juce::Time::getMillisecondCounter() + 10000;

        while (! condition() && juce::Time::getMillisecondCounter() < giveUp)
            juce::Thread::sleep (1);

        return condition();
    }
}

// A save that failed said nothing and was never tried again: the value reached the disk only
// when the file was destroyed.
TEST_F (SettingsFileTest, AFailedWriteIsToldOnceAndTriedAgainUntilItSucceeds)
{
    enum class Obstacle { folderAtItsPlace, readOnlyFolder, fullDisk };

    for (const auto obstacle : { Obstacle::folderAtItsPlace, Obstacle::readOnlyFolder, Obstacle::fullDisk })
    {
        const auto place = folder / ("case" + juce::String ((int) obstacle));
        const auto target = place.getChildFile ("Settings.prefs");
        ASSERT_TRUE (place.createDirectory());
        TellingListener listener;
        SettingsFile settings (target, settingsOptions(), writing (0, 20));
        settings.setListener (&listener);

        {
            std::optional<ReadOnlyFolder> readOnly;
            std::optional<FileSizeLimit> fullDisk;

            if (obstacle == Obstacle::folderAtItsPlace)
            {
                ASSERT_TRUE (target.createDirectory());
            }

            if (obstacle == Obstacle::readOnlyFolder)
            {
                readOnly.emplace (place);

                if (! readOnly->isLocked())
                    continue;
            }

            if (obstacle == Obstacle::fullDisk)
                fullDisk.emplace (10);

            settings.setValue ("key", juce::String::repeatedString ("value ", 20));
            settings.saveIfNeeded();
            ASSERT_TRUE (within10s ([&] { return listener.told > 0; })) << (int) obstacle;
            EXPECT_FALSE (settings.saveAndWait());
            EXPECT_FALSE (settings.saveAndWait());
            EXPECT_EQ (listener.told, 1) << (int) obstacle << ": told once, however often it fails";

            if (obstacle == Obstacle::folderAtItsPlace)
            {
                ASSERT_TRUE (target.deleteRecursively());
            }
        }

        EXPECT_TRUE (within10s ([&] { return storedValue (target, "key").isNotEmpty(); }))
            << (int) obstacle << ": written again once the obstacle went, without being asked";
        EXPECT_EQ (listener.told, 1);
    }
}

// The destructor left the list of live files before its last write: a file opened at that
// moment on another thread read the values from before.
TEST_F (SettingsFileTest, AFileOpenedWhileAnotherGoesAwayReadsWhatItsLastWriteHolds)
{
    SettingsFile::Owned opened;
    SettingsFile::WriterOptions openingAnotherBeforeTheLastWrite;
    openingAnotherBeforeTheLastWrite.beforeLastWrite = [&]
    {
        std::thread ([&] { opened = SettingsFile::open (file, settingsOptions()); }).join();
    };

    auto closing = SettingsFile::open (file, settingsOptions(), openingAnotherBeforeTheLastWrite);
    closing->setValue ("port", "Quillatern 52");

    closing.reset();
    DiskWriter::shared().flush();
    ASSERT_NE (opened, nullptr);
    EXPECT_EQ (opened->getValue ("port"), "Quillatern 52");
}

// The flag that says a failure was told was reset by a successful write only in name: a run
// of failures after a success went untold.
TEST_F (SettingsFileTest, AFailureAfterASuccessfulWriteIsToldAgain)
{
    TellingListener listener;
    SettingsFile settings (file, settingsOptions(), writing (0, 20));
    settings.setListener (&listener);

    for (int run = 1; run <= 2; ++run)
    {
        const auto value = "run " + juce::String (run);
        ASSERT_TRUE (file.deleteFile());
        ASSERT_TRUE (file.createDirectory()) << "a folder at the file's place";
        settings.setValue ("key", value);
        settings.saveIfNeeded();
        ASSERT_TRUE (within10s ([&] { return listener.told == run; })) << run;

        ASSERT_TRUE (file.deleteRecursively());
        EXPECT_TRUE (within10s ([&] { return storedValue (file, "key") == value; })) << run << ": written once the folder went";
    }

    EXPECT_EQ (listener.told, 2);
}

// A message of 141,072 emoji was saved as 1.27 MB: the next start set the whole file aside,
// every setting back at its default.
TEST_F (SettingsFileTest, AValueTheNextStartWouldNotReadIsRefusedAndToldAndTheRestIsKept)
{
    const auto emoji = juce::String::repeatedString (juce::String::charToString (0x1F600), 141072);
    const auto large = juce::String::repeatedString ("y", 600000);
    const auto smaller = juce::String::repeatedString ("z", 500000);
    struct Case { const char* what; std::vector<std::pair<const char*, juce::String>> values; const char* refused; };
    const Case cases[] = {
        { "a value the file holds in 1.27 MB", { { "shareBody", emoji } }, "shareBody" },
        { "two values over the cap together, the larger refused", { { "shareBody", large }, { "shareSubject", smaller } }, "shareBody" },
        { "a value the key never held", { { "newKey", emoji } }, "newKey" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        file.deleteFile();
        TellingListener listener;
        SettingsFile settings (file, settingsOptions(), writing (neverWithinATest));
        settings.setListener (&listener);
        juce::StringPairArray earlier;
        earlier.set ("shareBody", "Hi");
        earlier.set ("shareSubject", "Pads");
        settings.setValue ("KnobBehavior", "Rotary");

        for (const auto& key : earlier.getAllKeys())
            settings.setValue (key, earlier[key]);

        ASSERT_TRUE (settings.saveAndWait());

        for (const auto& [key, value] : c.values)
            settings.setValue (key, value);

        settings.setValue ("KnobBehavior", "Vertical");
        EXPECT_TRUE (settings.saveAndWait());

        EXPECT_TRUE (DataFolderSetup::holdsTextTheXmlReaderCanWalk (file));
        EXPECT_EQ (DataFolderSetup::setAsideUnreadableSettings (file), juce::File()) << "the next start reads the file";
        EXPECT_EQ (listener.refused, juce::StringArray (c.refused));
        EXPECT_EQ (listener.told, 0);
        EXPECT_EQ (storedValue (file, "KnobBehavior"), "Vertical") << "the rest is written";

        for (const auto& [key, value] : c.values)
        {
            const bool refused = juce::String (key) == c.refused;
            EXPECT_EQ (storedValue (file, key), refused ? earlier[key] : value) << key;
            EXPECT_EQ (settings.getValue (key), refused ? earlier[key] : value) << key << ": the refused value is let go";
            EXPECT_EQ (settings.containsKey (key), ! refused || earlier.containsKey (key)) << key;
        }
    }
}

// The processor lets go of its listener as it goes away, while the writer's thread may be
// telling it of a refused value: it was told on, through the processor's freed members.
TEST_F (SettingsFileTest, ALetGoListenerIsNeverToldAgainNorWhileItIsBeingLetGo)
{
    struct HeldListener : SettingsFile::Listener
    {
        void settingsCouldNotBeWritten (const juce::File&) override {}
        void settingRefused (const juce::String&) override
        {
            entered = true;

            while (! released)
                std::this_thread::yield();
        }

        std::atomic<bool> entered { false }, released { false };
    } listener;

    SettingsFile settings (file, settingsOptions(), writing (neverWithinATest));
    settings.setListener (&listener);
    settings.setValue ("newKey", juce::String::repeatedString (juce::String::charToString (0x1F600), 141072));
    std::thread saving ([&settings] { settings.saveAndWait(); });
    ASSERT_TRUE (within10s ([&listener] { return listener.entered.load(); }));

    std::atomic<bool> letGo { false };
    std::thread lettingGo ([&] { settings.setListener (nullptr); letGo = true; });
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    EXPECT_FALSE (letGo) << "let go of while it was still being told";

    listener.released = true;
    lettingGo.join();
    saving.join();
    EXPECT_TRUE (letGo);
}

// A map within the limit for its own text nests two levels deeper in the file: written as
// elements, it made the next start set the file aside.
TEST_F (SettingsFileTest, AControlChangeMapThatWouldNestTooDeepInTheFileIsKeptAsText)
{
    const auto map = "<CCMAPPING>" + nestedTags (DataFolderSetup::maximumSettingsDepth - 1) + "</CCMAPPING>";
    ASSERT_NE (SettingsFile::checkedXml (map), nullptr);
    TellingListener listener;

    {
        SettingsFile settings (file, settingsOptions(), writing (neverWithinATest));
        settings.setListener (&listener);
        settings.setValue (SettingsFile::xmlValueKey, map);
        settings.setValue ("KnobBehavior", "Rotary");
        ASSERT_TRUE (settings.saveAndWait());
    }

    EXPECT_EQ (DataFolderSetup::setAsideUnreadableSettings (file), juce::File());
    EXPECT_TRUE (listener.refused.isEmpty());
    juce::PropertiesFile reread (file, settingsOptions());
    EXPECT_EQ (reread.getValue (SettingsFile::xmlValueKey), map);
    EXPECT_EQ (reread.getValue ("KnobBehavior"), "Rotary");
}

// A child's part: writes 150 keys of its own, one write each, at the pace given, and ends
// holding each of them.
TEST (DISABLED_SettingsFileChild, WritesKeysOfItsOwn)
{
    ASSERT_TRUE (ChildTestProcesses::isChild());
    const auto settings = SettingsFile::open (ChildTestProcesses::path(), settingsOptions(), writing (neverWithinATest));
    const auto prefix = "program" + juce::String (ChildTestProcesses::part()) + "_";
    std::mt19937 random ((unsigned) ChildTestProcesses::part() + 1);
    ASSERT_TRUE (ChildTestProcesses::waitForGo());

    for (int i = 0; i < 150; ++i)
    {
        settings->setValue (prefix + juce::String (i), i);
        ASSERT_TRUE (settings->saveAndWait());
        ChildTestProcesses::pause (random);
    }

    for (int i = 0; i < 150; ++i)
        EXPECT_EQ (settings->getValue (prefix + juce::String (i)), juce::String (i)) << "held in memory: " << i;
}

// Two programs writing their own keys lost about half of them, from the file and, through the
// merge, from the writer's own memory.
TEST_F (SettingsFileTest, TwoProgramsWritingAtOnceOrAtAHumanPaceKeepEveryKey)
{
    for (const int pace : { 0, 50 })
    {
        SCOPED_TRACE ("a write every 0 to " + juce::String (pace) + " ms");
        file.deleteFile();
        ChildTestProcesses programs ("SettingsFileChild.WritesKeysOfItsOwn", 2, file, pace);
        ASSERT_TRUE (programs.allPass());

        juce::PropertiesFile stored (file, settingsOptions());
        int lost = 0;

        for (int part = 0; part < 2; ++part)
            for (int i = 0; i < 150; ++i)
                lost += stored.getValue ("program" + juce::String (part) + "_" + juce::String (i)) == juce::String (i) ? 0 : 1;

        EXPECT_EQ (lost, 0) << "of 300 keys";
    }
}
