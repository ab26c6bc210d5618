/*
 * Checks that a bank slot dump arriving from the instrument ends up in the file of its slot and
 * becomes the current preset, and that a value set on a host's thread is found in the saved state.
 * Dumps are built by a reader, passed through the route's instrument input and handled on the
 * test's own thread.
 */
#include <thread>
#include "HardwareBank.h"
#include "OpenEditor.h"
#include "SysexDumps.h"

namespace
{
    juce::MemoryBlock slotDump (int slot, const juce::String& name)
    {
        SysexReader reader;
        reader.setPresetName (name);
        // Shows up as parameter 98 once the dump is received, which the first test relies on.
        reader.preset[125] = 777;
        reader.fillMemoryFromPreset();

        auto* bytes = static_cast<juce::uint8*> (reader.sysexData.getData());
        // Patched after packing, because a fresh packing writes its own kind into byte 3.
        bytes[3] = SysexDumps::bankSlotKind;
        // MIDI data bytes hold seven bits, so the number is split in two: slot 200 becomes 1 and
        // 72, slot 256 becomes 2 and 0.
        bytes[5] = (juce::uint8) (slot / 128);
        bytes[6] = (juce::uint8) (slot % 128);
        return reader.sysexData;
    }

    void receive (OpenEditor& c, const juce::MemoryBlock& dump)
    {
        c.built.route->receive (MidiRoute::Input::instrument, juce::MidiMessage (dump.getData(), (int) dump.getSize()));
        // Handles the queued dump before returning, so callers can check files and preset straight
        // away.
        c.built.processor->handleQueuedIncomingMidi();
    }
}

TEST_F (ProcessorTest, BankSlotRepliesAreMirroredIntoTheirSlotFile)
{
    OpenEditor c;
    auto& editor = c.open();
    auto& bank = *editor.librarianPage->hardwareBank;
    auto& p = *c.built.processor;

    const auto firstDump = slotDump (200, "Slot Two Hundred");
    receive (c, firstDump);

    const auto file = bank.bankFolder.getChildFile ("200.syx");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (bank.slotFile (200), file) << "a slot is named by its file, whatever else the folder holds";

    juce::MemoryBlock stored;
    file.loadFileAsData (stored);
    EXPECT_EQ (stored, firstDump) << "a new slot file holds the bytes as received";
    EXPECT_EQ (p.currentPresetNumber, 200);
    EXPECT_EQ (p.currentPreset->getPresetName(), "Slot Two Hundred");
    EXPECT_EQ (p.parametersManager.getValue (98), 777.0f);

    receive (c, slotDump (200, "Rewritten"));
    stored.reset();   // loading appends to the block
    file.loadFileAsData (stored);
    EXPECT_EQ (static_cast<const juce::uint8*> (stored.getData())[3], 0x04) << "an existing file is rewritten freshly packed";
    EXPECT_EQ (SysexReader (file).getPresetName(), "Rewritten");

    // Slot numbers name files: anything outside the 256 slots writes nothing.
    receive (c, slotDump (256, "Outside"));
    // The largest number two seven-bit bytes can carry, 127 x 128 + 127.
    receive (c, slotDump (16383, "Far Outside"));
    EXPECT_FALSE (bank.bankFolder.getChildFile ("256.syx").exists());
    // The one file is still that of slot 200.
    EXPECT_EQ (bank.bankFolder.findChildFiles (juce::File::findFiles, false).size(), 1);
    EXPECT_EQ (p.currentPresetNumber, 200);
}

TEST_F (ProcessorTest, HostAutomationFromAnotherThreadReachesThePresetOnTheMessageThread)
{
    auto built = build ({ "Quillatern 52" }, { "Quillatern 52" });
    auto& p = *built.processor;

    std::thread host ([&p] { p.getParameters()[98]->setValue (0.5f); });
    // The value is set for certain before anything is read.
    host.join();

    // Half of 16383, kept with its fraction here; the dump holds whole numbers, so the state below
    // has 8191.
    EXPECT_EQ (p.parametersManager.getValue (98), 8191.5f);
    juce::MemoryBlock state;
    p.getStateInformation (state);

    SysexReader saved;
    // The preset's dump is the first 756 bytes of the state.
    ASSERT_TRUE (saved.fillPresetFromMemory (juce::MemoryBlock (state.getData(), 756)));
    EXPECT_EQ (saved.preset[125], 8191) << "the state carries what the host set";
}
