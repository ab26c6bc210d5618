/*
 * Checks how a table of the bank's slot files maps rows to slots, and what a double-click on a row
 * loads and sends. The second test writes a file for each slot, double-clicks one row, then
 * deletes a file and checks that names are still found by slot, not by row.
 */
#include "BankDump.h"
#include "HardwareBank.h"
#include "MessagePump.h"
#include "PresetFiles.h"
#include "ProcessorFixture.h"

TEST (HardwareBankLabels, NameTheBankAndThePresetOfASlot)
{
    // Slots count from 0 and labels from 1, with sixteen presets to a bank: 130 is 8 * 16 + 2,
    // hence B09-P03.
    const std::pair<int, const char*> cases[] = { { 0, "B01-P01" }, { 17, "B02-P02" }, { 130, "B09-P03" }, { 255, "B16-P16" } };

    for (const auto& [slot, label] : cases)
        EXPECT_EQ (HardwareBank::slotLabel (slot), label);
}

TEST_F (ProcessorTest, DoubleClickLoadsTheSlotByItsNameAndSelectsItOnTheInstrument)
{
    auto built = build ({}, { "Synth" });
    auto& p = *built.processor;
    ASSERT_TRUE (p.openMidiOut ("Synth", false));
    p.settingsFile->setValue ("midi_channel_in", 2);

    const auto folder = DataFolder::hardwareBank();
    folder.createDirectory();

    for (int slot = 0; slot < BankDump::numSlots; ++slot)
        PresetFiles::write (folder, BankDump::slotFileName (slot), slot == 7 ? juce::String() : "Slot " + juce::String (slot));

    HardwareBank bank (&p, nullptr);
    bank.setBounds (0, 0, 480, 602);
    ASSERT_EQ (bank.getNumRows(), 256);
    EXPECT_EQ (bank.slotOfRow (130), 130);
    // Takes what was sent so far, so that the later check sees the double-click's messages alone.
    takeSent (built);

    bank.cellDoubleClicked (130, 2, juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), juce::Point<float>(), juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                                      &bank, &bank, juce::Time(), juce::Point<float>(), juce::Time(), 2, false));

    EXPECT_EQ (p.copyOfCurrentPreset().getPresetName(), "Slot 130");
    EXPECT_EQ (p.parametersManager.getValue (174), 8.0f) << "BankNum is the slot's bank";
    EXPECT_FALSE (p.followHardwarePresets) << "the instrument's own report waits";
    EXPECT_TRUE (p.isTimerRunning (PluginAudioProcessor::followPresetsTimer));
    // Slot 130 is 1 * 128 + 2: controller 0 carries 0, controller 32 carries 1 and the program
    // change carries 2. The channel setting of 2 is the low digit of each status byte.
    EXPECT_EQ (takeSent (built), juce::StringArray ({ "B20000", "B22001", "C202" }));

    // With 003.syx missing, rows move up but every path still names slots by their files.
    folder.getChildFile ("003.syx").deleteFile();
    bank.reloadFolder();
    EXPECT_EQ (bank.slotOfRow (3), 4);
    EXPECT_EQ (bank.rowOfSlot (3), -1);
    EXPECT_EQ (bank.readerOfSlot (3), nullptr);
    EXPECT_EQ (bank.readerOfSlot (4)->getPresetName(), "Slot 4");
    EXPECT_EQ (bank.setPresetName (3, "Nowhere"), HardwareBank::NameChange::nothingToRename) << "a missing slot is reported, not replaced by its neighbour";
    EXPECT_EQ (PresetFiles::nameIn (bank.slotFile (4)), "Slot 4");
}
