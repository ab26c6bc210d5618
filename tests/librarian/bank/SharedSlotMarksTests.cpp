#include "BankDump.h"
#include "DataFolder.h"
#include "HardwareBank.h"
#include "ModifiedRows.h"
#include "PanelLibrarian.h"
#include "PresetFiles.h"
#include "ProcessorFixture.h"

namespace
{
    /** One program sharing the bank mirror: a processor on the instrument's port with its librarian. */
    struct Program
    {
        explicit Program (PluginAudioProcessor::Variant variant)
            : built (ProcessorTest::build ({ "Quillatern 52" }, { "Quillatern 52" }, variant)),
              page (std::make_unique<PanelLibrarian> (built.processor.get()))
        {
            // SEND is the test's: AUTO SEND would send each mark as it is made.
            page->autoSend_k.setToggleState (false, juce::dontSendNotification);
        }

        HardwareBank& bank()   { return *page->hardwareBank; }

        /** SEND, and the slots it stored into the instrument. */
        juce::Array<int> send()
        {
            built.route->sent.clear();
            page->transfers.sendModifiedSlots();
            built.processor->flushMessagesToInstrument();
            juce::Array<int> slots;

            for (const auto& m : built.route->sent)
                if (m.isSysEx() && m.getRawDataSize() > 7 && m.getRawData()[3] == 0x05 && m.getRawData()[4] == 0x01)
                    slots.add (m.getRawData()[5] * 128 + m.getRawData()[6]);

            return slots;
        }

        ProcessorTest::Built built;
        std::unique_ptr<PanelLibrarian> page;
    };

    void writeMirror()
    {
        const auto folder = DataFolder::hardwareBank();
        folder.createDirectory();

        for (int slot = 0; slot < BankDump::numSlots; ++slot)
            PresetFiles::write (folder, BankDump::slotFileName (slot), "Slot " + juce::String (slot));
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
        first.built.processor->settingsFile->saveAndWait();
        second.built.processor->settingsFile->saveAndWait();
        second.bank().renameInPlace (second.bank().rowOfSlot (9), "Renamed Nine");

        first.bank().reloadFolder();
        EXPECT_EQ (first.bank().modifiedSlots(), juce::Array<int> ({ 3, 5, 9 })) << "each sees the other's marks";

        // A program's SEND sends what the other marked too, and both see the marks cleared.
        EXPECT_EQ (second.send(), juce::Array<int> ({ 3, 5, 9 }));
        first.bank().reloadFolder();
        EXPECT_TRUE (first.bank().modifiedSlots().isEmpty());
        EXPECT_TRUE (first.send().isEmpty()) << "nothing is sent twice";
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

    for (auto* program : { &plugin, &standalone })
    {
        program->built.processor->settingsFile->saveAndWait();
        EXPECT_FALSE (program->built.processor->settingsFile->containsKey ("modifiedRows")) << "taken over once";
    }

    EXPECT_FALSE (pluginSettings.loadFileAsString().contains ("modifiedRows"));
    EXPECT_FALSE (standaloneSettings.loadFileAsString().contains ("modifiedRows"));
}
