// Feeds arbitrary bytes to the processor's incoming MIDI handling, the way the instrument's
// port delivers them, and applies them the way the message loop does. Built with
// -DQLN52_FUZZ=ON (clang); see README.md for the command that runs it.
//
// The input is a row of records: a header byte, a two-byte little-endian length, then the
// record's bytes. The header's low nibble chooses what the bytes become:
//   0      raw bytes on the wire, cut into messages by the framework's own framing (the one
//          its ports use), so running status, stray bytes and partial sysex all occur;
//   1..n   the body of one of the instrument's replies, framed F0 04 0C kind ... F7 and of
//          that reply's exact size unless header bit 0x20 asks for the record's size.
// Bit 0x40 keeps the body's high bits (replies the instrument never sends); bit 0x80 sends
// raw bytes to the keyboard-controller input instead; bit 0x10 turns following the
// instrument's presets on or off before the record is delivered.
//
// A librarian without a window listens, so bank slot replies are written into the bank
// folder of a temporary data folder and read back the way the librarian reads them.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_basics/midi/juce_MidiDataConcatenator.h>
#include <juce_events/juce_events.h>
#include <cstdint>
#include "BankDump.h"
#include "DataFolder.h"
#include "FuzzHome.h"
#include "MemoryMidiRoute.h"
#include "PluginProcessor.h"
#include "PresetFolderRows.h"
#include "ProcessorLibrarianListener.h"
#include "SysexDumps.h"

namespace
{
    struct ReplyShape
    {
        juce::uint8 kind;
        int size;   // 0: as long as the record
    };

    constexpr ReplyShape replyShapes[] =
    {
        { SysexDumps::presetKind, SysexDumps::presetDumpSize },
        { SysexDumps::bankSlotKind, SysexDumps::presetDumpSize },
        { SysexDumps::globalsKind, SysexDumps::globalsDumpSize },
        { SysexDumps::sequenceKind, SysexDumps::sequenceDumpSize },
        { 0x23, 9 },    // one global setting
        { 0x18, 0 },    // the control-change map
        { 0x32, 7 },    // the parameter edited on the panel
        { 0x36, 7 },    // the current preset number
        { 0x01, BankDump::size },   // a whole bank
    };

    constexpr int numShapes = (int) std::size (replyShapes);
    constexpr int framingBytes = 5;   // F0 04 0C kind ... F7

    /** The librarian's side of incoming slots: the bank folder, and reading back what was
        written into it as the librarian's table and its bank builder do. */
    struct WindowlessLibrarian final : ProcessorLibrarianListener
    {
        explicit WindowlessLibrarian (const juce::File& dataFolder)
            : bankFolder (DataFolder::hardwareBank (dataFolder)), rows (DataFolder::presetsLibrary (dataFolder))
        {
            bankFolder.createDirectory();
        }

        juce::File getBankFolder() const override                   { return bankFolder; }
        void lightBankRow (int) override                            {}
        void loadHardwarePreset (int slot) override                 { readSlot (slot); }
        void setCurrentFile (const juce::File&) override            {}
        void presetFileWritten (const juce::File&) override         {}
        void soundLeftItsFile() override                            {}
        void presetSelectorOutdated() override                      {}
        void slotArriving (const juce::File&, const juce::String&) override {}
        void slotWritten (int slot) override                        { readSlot (slot); }
        void instrumentPortOpened() override                        {}
        // Bank transfers belong to the librarian's page (its table and progress window).
        void instrumentMessageArrived (const juce::MidiMessage&) override {}
        void transferWasCancelled() override                        {}

        void readSlot (int slot)
        {
            if (! juce::isPositiveAndBelow (slot, BankDump::numSlots))
                return;

            SysexReader reader (DataFolder::bankSlot (bankFolder, slot));
            reader.fillPresetFromFile();

            // The last slot of a bank completes it: the table and the bank builder read it all.
            if (slot == BankDump::numSlots - 1)
            {
                rows.loadData (bankFolder);
                BankDump::build (bankFolder);
            }
        }

        const juce::File bankFolder;
        PresetFolderRows rows;
    };

    struct Harness
    {
        Harness()
        {
            FuzzHome::make ("qln52-fuzz-");
            juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();

            // No output port: what the processor answers has nowhere to pile up.
            auto memoryRoute = std::make_unique<MemoryMidiRoute> (juce::StringArray { "Quillatern 52", "Keys" });
            route = memoryRoute.get();
            processor = std::make_unique<PluginAudioProcessor> (PluginAudioProcessor::Variant::effect, std::move (memoryRoute));
            processor->openMidiIn ("Keys", true, 2);
            librarian = std::make_unique<WindowlessLibrarian> (DataFolder::get());
            processor->setLibrarianListener (librarian.get());
        }

        // Called by the framing for every whole message and every sysex still on its way.
        void handleIncomingMidiMessage (MidiRoute::Input* input, const juce::MidiMessage& message)
        {
            route->receive (*input, message);
        }

        void handlePartialSysexMessage (MidiRoute::Input* input, const juce::uint8* data, int size, double time)
        {
            route->receivePartialSysex (*input, data, size, time);
        }

        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
        MemoryMidiRoute* route = nullptr;
        std::unique_ptr<PluginAudioProcessor> processor;
        std::unique_ptr<WindowlessLibrarian> librarian;
    };

    Harness& harness()
    {
        static auto* instance = new Harness();   // lives to the end of the process, as a loaded plug-in does
        return *instance;
    }

    void deliverAsOnTheWire (Harness& h, juce::MidiDataConcatenator& framing, MidiRoute::Input input,
                             const juce::uint8* bytes, int size)
    {
        framing.pushMidiData (bytes, size, 0.0, &input, h);
    }

    void deliverReply (Harness& h, const ReplyShape& shape, bool exactSize, bool sevenBit,
                       const juce::uint8* body, int bodySize)
    {
        const int size = exactSize && shape.size > 0 ? shape.size : bodySize + framingBytes;
        juce::HeapBlock<juce::uint8> reply ((size_t) size, true);
        reply[0] = 0xF0;
        reply[1] = 0x04;
        reply[2] = 0x0C;
        reply[3] = shape.kind;

        for (int i = 0; i < juce::jmin (bodySize, size - framingBytes); ++i)
            reply[4 + i] = sevenBit ? (juce::uint8) (body[i] & 0x7F) : body[i];

        reply[size - 1] = 0xF7;
        h.route->receive (MidiRoute::Input::instrument, juce::MidiMessage (reply.get(), size));
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    harness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& h = harness();
    juce::MidiDataConcatenator framing (256);   // one port's framing: a sysex may span records
    size_t position = 0;

    while (position + 3 <= size)
    {
        const auto header = data[position];
        const int length = juce::jmin ((int) (data[position + 1] | data[position + 2] << 8), (int) (size - position - 3));
        const auto* body = data + position + 3;
        const int choice = (header & 0x0F) % (numShapes + 1);
        position += 3 + (size_t) length;

        if ((header & 0x10) != 0)
            h.processor->followHardwarePresets = ! h.processor->followHardwarePresets;

        if (choice == 0)
            deliverAsOnTheWire (h, framing, (header & 0x80) != 0 ? MidiRoute::Input::keyboardController : MidiRoute::Input::instrument,
                                body, length);
        else
            deliverReply (h, replyShapes[choice - 1], (header & 0x20) == 0, (header & 0x40) == 0, body, length);

        h.processor->handleQueuedIncomingMidi();
    }

    return 0;
}
