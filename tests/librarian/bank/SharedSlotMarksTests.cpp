#include "AtomicFile.h"
#include "BankDump.h"
#include "ChildTestProcesses.h"
#include "DataFolder.h"
#include "DiskWriter.h"
#include "HardwareBank.h"
#include "LockHeldByAnotherProgram.h"
#include "MessagePump.h"
#include "ModifiedRows.h"
#include "PanelLibrarian.h"
#include "PresetFiles.h"
#include "ProcessorFixture.h"
#include "StoredSlotMarks.h"
#include "SharingProgram.h"
#include "TemporaryHome.h"
#include <algorithm>
#include <atomic>
#include <random>

namespace
{
    using Program = SharingProgram;

    void writeMirror()
    {
        const auto folder = DataFolder::hardwareBank();
        folder.createDirectory();

        for (int slot = 0; slot < BankDump::numSlots; ++slot)
            PresetFiles::write (folder, BankDump::slotFileName (slot), "Slot " + juce::String (slot));
    }

    /** Whether the disk of a child's marks takes what is written to it; it stays so up to the
        process's very end, after every test, as the writes then are the point. */
    std::atomic<bool> childDiskFull { true };

    /** A child's part: a mark its disk refuses, owed when its test ends. */
    void oweAMarkTheDiskRefuses (bool diskTakesItAtTheEnd)
    {
        ASSERT_TRUE (ChildTestProcesses::isChild());
        SharedSlotMarks marks (ChildTestProcesses::path());
        marks.setFileWriter ([] (const juce::File& file, const juce::String& text) { return ! childDiskFull && AtomicFile::write (file, text); });
        SharedSlotMarks::Flags local {};
        local[40] = true;
        marks.store (local, { 40 });
        DiskWriter::shared().flush();
        EXPECT_TRUE (marks.owesMarks());
        childDiskFull = ! diskTakesItAtTheEnd;
    }

    ModifiedRows::Flags marked (std::initializer_list<int> slots)
    {
        ModifiedRows::Flags flags {};

        for (const int slot : slots)
            flags[(size_t) slot] = true;

        return flags;
    }
}

// The marks lived in each program's settings file: a second plug-in instance's write erased
// the first's mark, and a mark made in the standalone program was never sent by a plug-in.
TEST_F (ProcessorTest, EveryProgramSharingTheMirrorSeesAndSendsTheSameMarks)
{
    using Variant = PluginAudioProcessor::Variant;
    struct Case { const char* what; Variant first, second; };
    const Case cases[] = {
        { "two plug-in instances",                    Variant::effect,     Variant::instrument },
        { "the standalone program and a plug-in",     Variant::standalone, Variant::effect },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryHome caseHome;
        writeMirror();
        Program first (c.first), second (c.second);

        first.bank().setSlotModified (3, true);
        second.bank().setSlotModified (5, true);
        second.bank().renameInPlace (second.bank().rowOfSlot (9), "Renamed Nine");

        EXPECT_EQ (first.shownMarked(), juce::Array<int> ({ 3, 5, 9 })) << "each sees the other's marks";

        // A program's SEND sends what the other marked too, and both see the marks cleared.
        EXPECT_EQ (second.send(), juce::Array<int> ({ 3, 5, 9 }));
        EXPECT_TRUE (first.shownMarked().isEmpty());
        EXPECT_TRUE (first.send().isEmpty()) << "nothing is sent twice";
    }
}

// A slot marked again after another program had sent it was left unmarked: this program's copy
// still held the mark, so nothing was written, and the other program's cleared mark won.
TEST_F (ProcessorTest, ASlotMarkedAgainAfterAnotherProgramSentItIsMarkedForEveryProgram)
{
    using Variant = PluginAudioProcessor::Variant;
    struct Case { const char* what; Variant marking, sending; };
    const Case cases[] = {
        { "another plug-in instance sends",         Variant::effect,     Variant::instrument },
        { "the standalone program sends",           Variant::effect,     Variant::standalone },
        { "a plug-in sends the standalone's marks", Variant::standalone, Variant::effect },
    };
    struct Mark { const char* what; std::function<void (HardwareBank&, int)> mark; };
    const Mark marks[] = {
        { "renamed in place",      [] (HardwareBank& bank, int pass) { bank.renameInPlace (bank.rowOfSlot (9), "Renamed " + juce::String (pass)); } },
        { "saved into by the editor", [] (HardwareBank& bank, int) { bank.setSlotModified (9, true); } },
    };

    for (const auto& c : cases)
    {
        for (const auto& m : marks)
        {
            SCOPED_TRACE (juce::String (c.what) + ", " + m.what);
            TemporaryHome caseHome;
            writeMirror();
            Program marking (c.marking), sending (c.sending);

            m.mark (marking.bank(), 1);
            // This program's table still shows the mark: it has not looked at the file since.
            ASSERT_EQ (sending.send(), juce::Array<int> ({ 9 }));

            m.mark (marking.bank(), 2);
            EXPECT_EQ (marking.shownMarked(), juce::Array<int> ({ 9 })) << "the table shows the slot out of step";
            EXPECT_EQ (sending.send(), juce::Array<int> ({ 9 })) << "and the other program's SEND sends the change";
        }
    }
}

// Marks an earlier version kept in each settings file are not lost on the first start.
TEST_F (ProcessorTest, MarksKeptInTheSettingsFilesAreTakenOverOnce)
{
    writeMirror();
    const auto pluginSettings = DataFolder::settingsFile (DataFolder::pluginSettingsName);
    const auto standaloneSettings = DataFolder::settingsFile (DataFolder::standaloneSettingsName);

    {
        // A first start writes both settings files; the old marks go into them as before.
        Program plugin (PluginAudioProcessor::Variant::effect);
        Program standalone (PluginAudioProcessor::Variant::standalone);
        plugin.page.reset();
        standalone.page.reset();
        juce::File (DataFolder::hardwareBank().getSiblingFile (SharedSlotMarks::fileName)).deleteFile();
        plugin.built.processor->settingsFile->setValue ("modifiedRows", ModifiedRows::toText (marked ({ 9, 200 })));
        standalone.built.processor->settingsFile->setValue ("modifiedRows", ModifiedRows::toText (marked ({ 11 })));
    }

    Program plugin (PluginAudioProcessor::Variant::effect);
    EXPECT_EQ (plugin.bank().modifiedSlots(), juce::Array<int> ({ 9, 200 }));
    Program standalone (PluginAudioProcessor::Variant::standalone);
    plugin.bank().reloadFolder();
    EXPECT_EQ (plugin.bank().modifiedSlots(), juce::Array<int> ({ 9, 11, 200 }));
    EXPECT_EQ (standalone.bank().modifiedSlots(), juce::Array<int> ({ 9, 11, 200 }));

    // Each key goes once the shared file holds its marks.
    DiskWriter::shared().flush();
    deliverPostedMessages();

    for (auto* program : { &plugin, &standalone })
    {
        program->built.processor->settingsFile->saveAndWait();
        EXPECT_FALSE (program->built.processor->settingsFile->containsKey ("modifiedRows")) << "taken over once";
    }

    EXPECT_FALSE (pluginSettings.loadFileAsString().contains ("modifiedRows"));
    EXPECT_FALSE (standaloneSettings.loadFileAsString().contains ("modifiedRows"));
}

// Taking over the marks an earlier version kept in the settings file waited on the message
// thread, without a bound, while another program held its turn at the shared marks. The table
// must be made at once and show them, and the settings keep them until the shared file does.
TEST_F (ProcessorTest, MarksKeptInTheSettingsFileAreTakenOverWithoutWaitingForAnotherProgramsTurn)
{
    struct Case { const char* what; bool writable; };
    const Case cases[] = {
        { "the shared file can be written", true },
        { "the shared file cannot be written", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryHome caseHome;
        writeMirror();
        auto built = build();
        auto& settings = *built.processor->settingsFile;
        settings.setValue ("modifiedRows", ModifiedRows::toText (marked ({ 9, 200 })));
        const auto marksFile = DataFolder::hardwareBank().getSiblingFile (SharedSlotMarks::fileName);

        // Every copy of the marks of one file writes through the same writer.
        SharedSlotMarks writer (DataFolder::hardwareBank());

        if (! c.writable)
            writer.setFileWriter ([] (const juce::File&, const juce::String&) { return false; });

        std::unique_ptr<HardwareBank> bank;

        {
            LockHeldByAnotherProgram otherProgram (marksFile);
            ASSERT_TRUE (otherProgram.isHeld());
            bank = std::make_unique<HardwareBank> (built.processor.get(), nullptr);
            EXPECT_TRUE (otherProgram.isHeld()) << "the table was made while the other program still held its turn";
            EXPECT_FALSE (otherProgram.wasLetGoByTheBound());
            EXPECT_EQ (bank->modifiedSlots(), juce::Array<int> ({ 9, 200 })) << "the table shows them at once";
        }

        DiskWriter::shared().flush();
        deliverPostedMessages();
        const auto stored = ModifiedRows::fromText (marksFile.loadFileAsString());
        EXPECT_EQ (stored[9] && stored[200], c.writable);
        EXPECT_EQ (settings.containsKey ("modifiedRows"), ! c.writable) << "the settings keep them until the shared file holds them";
        EXPECT_EQ (bank->modifiedSlots(), juce::Array<int> ({ 9, 200 }));

        // What could not be written stays owed, and lands at the next look at the marks.
        writer.setFileWriter ([] (const juce::File& file, const juce::String& text) { return AtomicFile::write (file, text); });
        bank->refreshModifiedFlags();
        DiskWriter::shared().flush();
        EXPECT_FALSE (writer.owesMarks());
        EXPECT_TRUE (ModifiedRows::fromText (marksFile.loadFileAsString())[200]);
    }
}

// A child's part: marks every slot of its parity, one store at a time, each on the disk before
// the next, as a program does that marks slots at the pace given.
TEST (DISABLED_SharedSlotMarksChild, MarksItsShareOfTheSlots)
{
    ASSERT_TRUE (ChildTestProcesses::isChild());
    SharedSlotMarks marks (ChildTestProcesses::path());
    SharedSlotMarks::Flags local {};
    std::mt19937 random ((unsigned) ChildTestProcesses::part() + 1);
    ASSERT_TRUE (ChildTestProcesses::waitForGo());

    for (int slot = ChildTestProcesses::part(); slot < ModifiedRows::numSlots; slot += 2)
    {
        local[(size_t) slot] = true;
        marks.store (local, { slot });
        DiskWriter::shared().flush();
        ChildTestProcesses::pause (random);
    }

    EXPECT_FALSE (marks.owesMarks());
}

// Two programs storing marks at once overwrote each other's: more than half of the marks were
// lost at once, a few at a human pace, and each store reported success.
TEST (SharedSlotMarksAcrossPrograms, NoMarkIsLostWhenTwoProgramsStoreAtOnceOrAtAHumanPace)
{
    for (const int pace : { 0, 100 })
    {
        SCOPED_TRACE ("a store every 0 to " + juce::String (pace) + " ms");
        const TemporaryHome home;
        const auto bankFolder = home.getFolder().getChildFile ("Hardware bank");
        ASSERT_TRUE (bankFolder.createDirectory());
        ChildTestProcesses programs ("SharedSlotMarksChild.MarksItsShareOfTheSlots", 2, bankFolder, pace);
        ASSERT_TRUE (programs.allPass());

        const auto stored = ModifiedRows::fromText (bankFolder.getSiblingFile (SharedSlotMarks::fileName).loadFileAsString());
        EXPECT_EQ (std::count (stored.begin(), stored.end(), true), ModifiedRows::numSlots) << "every program's marks are kept";
    }
}

// A mark whose write failed stayed owed only as long as some table of the bank lived: with the
// last one gone (the editor closed) it was lost, and the next table never wrote it.
TEST_F (ProcessorTest, AMarkThatCouldNotBeWrittenStaysOwedWhenEveryTableIsGone)
{
    writeMirror();
    const auto built = build();
    const auto diskFull = std::make_shared<std::atomic<bool>> (true);

    {
        HardwareBank bank (built.processor.get(), nullptr);
        bank.sharedMarks.setFileWriter ([diskFull] (const juce::File& file, const juce::String& text) { return ! *diskFull && AtomicFile::write (file, text); });
        bank.setSlotModified (40, true);
        ASSERT_FALSE (storedSlotMarks (bank)[40]) << "the disk refuses it";
    }

    *diskFull = false;
    HardwareBank bank (built.processor.get(), nullptr);
    EXPECT_EQ (bank.modifiedSlots(), juce::Array<int> ({ 40 })) << "the next table shows it";
    EXPECT_TRUE (storedSlotMarks (bank)[40]) << "and its look at the marks writes it";
}

TEST (DISABLED_SharedSlotMarksChild, OwesAMarkTheDiskTakesAtTheEnd)   { oweAMarkTheDiskRefuses (true); }
TEST (DISABLED_SharedSlotMarksChild, OwesAMarkTheDiskNeverTakes)      { oweAMarkTheDiskRefuses (false); }

// A mark whose write failed was lost without a word when the process ended: nothing tried it
// again, and nothing said so.
TEST (SharedSlotMarksAtTheEnd, AMarkStillOwedIsWrittenThenOrToldAsLost)
{
    struct Case { const char* child; bool written; };
    const Case cases[] = {
        { "SharedSlotMarksChild.OwesAMarkTheDiskTakesAtTheEnd", true },
        { "SharedSlotMarksChild.OwesAMarkTheDiskNeverTakes",    false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.child);
        const TemporaryHome home;
        const auto bankFolder = home.getFolder().getChildFile ("Hardware bank");
        ASSERT_TRUE (bankFolder.createDirectory());
        const auto marksFile = bankFolder.getSiblingFile (SharedSlotMarks::fileName);
        ChildTestProcesses program (c.child, 1, bankFolder, 0);
        ASSERT_TRUE (program.allPass());

        EXPECT_EQ (ModifiedRows::fromText (marksFile.loadFileAsString())[40], c.written);
        const auto told = "the marks of the bank's modified slots could not be written to " + marksFile.getFullPathName().quoted()
                          + " and are lost (slot 40 modified)";
        EXPECT_EQ (program.outputs[0].contains (told), ! c.written) << program.outputs[0];
    }
}
