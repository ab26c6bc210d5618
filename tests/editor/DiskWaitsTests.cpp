#include "DataFolder.h"
#include "DiskWriter.h"
#include "HardwareBank.h"
#include "LockHeldByAnotherProgram.h"
#include "ModifiedRows.h"
#include "OpenEditor.h"
#include "PanelLibrarian.h"
#include "PluginEditor.h"
#include "ProcessorFixture.h"
#include "SharedSlotMarks.h"

namespace
{
    juce::File pluginSettings()   { return DataFolder::settingsFile (DataFolder::pluginSettingsName); }

    juce::String storedSetting (const juce::String& key)
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return juce::PropertiesFile (pluginSettings(), options).getValue (key);
    }
}

// Closing the editor saved the settings and waited for the disk; making an instance while a
// settings write was owed, and destroying one, waited for that write; each bank mark was
// written with a sync on the message thread. With another program holding a shared file's
// lock (as it does while its write waits for a slow disk), each of these returned only once
// the lock went. Each must return while the lock is still held, and what it owed must land.
TEST_F (ProcessorTest, TheMessageThreadNeverWaitsForTheDiskOrAnotherProgramsTurn)
{
    struct Case
    {
        const char* what;
        std::function<juce::File()> sharedFile;
        std::function<void (OpenEditor&)> before;           // with the lock still free
        std::function<void (std::unique_ptr<OpenEditor>&)> action;
        std::function<bool()> landed;
    };

    const Case cases[] = {
        { "closing the editor", pluginSettings,
          [] (OpenEditor& e) { e.open(); },
          [] (std::unique_ptr<OpenEditor>& e) { e->close(); },
          [] { return storedSetting ("previousWidth").isNotEmpty(); } },
        { "making an instance while a write is owed", pluginSettings,
          [] (OpenEditor&) {},
          [] (std::unique_ptr<OpenEditor>& e)
          {
              e->built.processor->settingsFile->setValue ("ownedByTheFirst", "owed");
              e->built.processor->settingsFile->saveIfNeeded();
              const auto another = ProcessorTest::build();
              EXPECT_EQ (another.processor->settingsFile->getValue ("ownedByTheFirst"), "owed") << "it reads what the first owes";
          },
          [] { return storedSetting ("ownedByTheFirst") == "owed"; } },
        { "destroying an instance while a write is owed", pluginSettings,
          [] (OpenEditor&) {},
          [] (std::unique_ptr<OpenEditor>& e)
          {
              e->built.processor->settingsFile->setValue ("ownedByTheGone", "owed");
              e->built.processor->settingsFile->saveIfNeeded();
              e.reset();
          },
          [] { return storedSetting ("ownedByTheGone") == "owed"; } },
        { "marking a bank slot", [] { return DataFolder::hardwareBank().getSiblingFile (SharedSlotMarks::fileName); },
          [] (OpenEditor& e) { e.open(); },
          [] (std::unique_ptr<OpenEditor>& e) { e->built.processor->editor->librarianPage->hardwareBank->setSlotModified (40, true); },
          [] { return ModifiedRows::fromText (DataFolder::hardwareBank().getSiblingFile (SharedSlotMarks::fileName).loadFileAsString())[40]; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryHome caseHome;
        auto editor = std::make_unique<OpenEditor>();
        c.before (*editor);
        DiskWriter::shared().flush();

        {
            LockHeldByAnotherProgram otherProgram (c.sharedFile());
            ASSERT_TRUE (otherProgram.isHeld());
            c.action (editor);
            EXPECT_TRUE (otherProgram.isHeld()) << "it returned while the other program still held the file";
            EXPECT_FALSE (otherProgram.wasLetGoByTheBound());
        }

        editor.reset();
        DiskWriter::shared().flush();
        EXPECT_TRUE (c.landed()) << "nothing owed is lost";
    }
}
