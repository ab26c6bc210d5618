#include "EmulatedInstrument.h"
#include "ListeningLibrarian.h"
#include "MessagePump.h"
#include "ProcessorFixture.h"

namespace
{
    /** A processor connected to the emulated instrument through the in-memory route. */
    struct WithInstrument
    {
        ProcessorTest::Built built = ProcessorTest::build ({ "Quillatern 52" }, { "Quillatern 52" });
        PluginAudioProcessor& p = *built.processor;
        EmulatedInstrument instrument { *built.route };

        /** Lets both sides talk until neither has anything left to say. */
        void converse()
        {
            for (int round = 0; round < 20; ++round)
            {
                p.flushMessagesToInstrument();

                if (instrument.deliverPendingReplies() == 0 && instrument.getNumPendingReplies() == 0)
                    return;

                p.handleQueuedIncomingMidi();
            }
        }

        /** The global settings, the panel's sound and the controller map, all answered. */
        void askWhatTheEditorAsksAtStart()
        {
            p.requestGlobal();
            p.requestPanelSound();
            p.requestMapping();
            converse();
        }

        /** The player makes the instrument send what arrives from the editor straight back to
            it, over the cable the editor uses; the editor hears of the setting as it is made. */
        void echoOurMidiBack (bool overDin = false, int outputs = EmulatedInstrument::toUsb)
        {
            instrument.cableIsDin = overDin;
            instrument.changeSetting (overDin ? EmulatedInstrument::dinEchoSysexId : EmulatedInstrument::usbEchoSysexId, outputs);
            converse();
            // The processor reads the stored settings again when it is told they changed.
            deliverPostedMessages();
        }

        int parameterMessagesReceived() const
        {
            int count = 0;

            for (const auto& message : instrument.getReceived())
                if (message.getRawDataSize() == 10 && message.getRawData()[3] == 0x37)
                    ++count;

            return count;
        }
    };
}

TEST_F (ProcessorTest, StartUpConversationFillsTheModelAndTheSettings)
{
    WithInstrument c;
    c.instrument.editBuffer.setPresetName ("Instrument Panel");
    c.instrument.editBuffer.preset[125] = 3000;
    c.instrument.controlChangeMap = { { 19, 98 }, { 74, 0 } };

    c.askWhatTheEditorAsksAtStart();

    EXPECT_TRUE (c.p.hardwareAnswered);
    EXPECT_EQ (c.p.settingsFile->getValue ("FirmwareVersion"), "2.1.7");
    EXPECT_EQ (c.p.settingsFile->getValue ("HardwareIsConnected"), "1");
    EXPECT_EQ (c.p.settingsFile->getValue ("sysex_id"), "1");
    EXPECT_EQ (c.p.currentPreset->getPresetName(), "Instrument Panel");
    EXPECT_EQ (c.p.parametersManager.getValue (98), 3000.0f);
    EXPECT_EQ (c.p.ccMapping["19"].toString(), "Filter Cutoff");
    EXPECT_EQ (c.p.ccMapping["74"].toString(), "");
    EXPECT_EQ (c.parameterMessagesReceived(), 0) << "what the instrument reported is not sent back";
}

TEST_F (ProcessorTest, KnobOnTheInstrumentMovesTheParameterWithoutEcho)
{
    WithInstrument c;
    c.instrument.turnKnob ({ 3, 115 }, 5000);
    c.converse();

    EXPECT_EQ (c.p.parametersManager.getValue (98), 5000.0f);
    EXPECT_EQ (c.p.currentPreset->preset[125], 5000);
    EXPECT_EQ (c.parameterMessagesReceived(), 0);

    // An edit on the computer goes the other way and reaches the instrument's edit buffer.
    c.p.setParameter (98, 0.5f);
    c.converse();
    EXPECT_EQ (c.instrument.getParameterValue ({ 3, 115 }), 8191);
}

TEST_F (ProcessorTest, ProgramChangeWithBankSelectNamesTheSlot)
{
    WithInstrument c;
    c.instrument.selectPreset (133);
    c.converse();
    EXPECT_EQ (c.p.currentPresetNumber, 133);
}

TEST_F (ProcessorTest, WholeBankInChunksIsCountedToTheEndAndMirrored)
{
    WithInstrument c;
    ListeningLibrarian librarian (c.p);

    for (int slot = 0; slot < EmulatedInstrument::numSlots; ++slot)
        c.instrument.bank[(size_t) slot].setPresetName ("Chunked " + juce::String (slot));

    c.instrument.bankChunkSize = 4096;
    c.p.requestAllPresets();
    c.converse();
    EXPECT_GE (c.p.sysexBytesReceived, (juce::int64) EmulatedInstrument::bankDumpSize - 4096);
    EXPECT_LE (c.p.sysexBytesReceived, (juce::int64) EmulatedInstrument::bankDumpSize);

    ASSERT_TRUE (librarian.waitForTheBankWritten ([&] { c.converse(); }));
    EXPECT_TRUE (librarian.mirrors (c.instrument.bank)) << "the bank is kept, not only counted";
}

TEST_F (ProcessorTest, SettingChangedOnTheInstrumentIsMirrored)
{
    WithInstrument c;
    c.instrument.changeSetting (55, 7);
    c.converse();
    EXPECT_EQ (c.p.settingsFile->getValue ("ext_pitch_map"), "7");
    EXPECT_EQ (c.p.currentPreset->preset[179], 7);
}

//==============================================================================
namespace
{
    struct EchoCase { const char* what; bool overDin; int outputs; };

    constexpr int bothOutputs = EmulatedInstrument::toUsb | EmulatedInstrument::toDin;
    const EchoCase echoCases[] = {
        { "USB input to USB", false, EmulatedInstrument::toUsb },
        { "USB input to both", false, bothOutputs },
        { "DIN input to DIN", true, EmulatedInstrument::toDin },
        { "DIN input to both", true, bothOutputs },
    };

    juce::MemoryBlock bytesOfMessage (const juce::MidiMessage& message)
    {
        return { message.getRawData(), (size_t) message.getRawDataSize() };
    }
}

TEST_F (ProcessorTest, AnEditMadeBeforeTheInstrumentEchoesASentSoundStays)
{
    for (const auto& k : echoCases)
    {
        SCOPED_TRACE (k.what);
        WithInstrument c;
        c.echoOurMidiBack (k.overDin, k.outputs);

        // A sound chosen in the library goes to the instrument's edit buffer...
        auto sound = c.p.copyOfCurrentPreset();
        sound.setPresetName ("Chosen");
        sound.preset[125] = 1000;
        sound.fillMemoryFromPreset();
        c.p.loadPreset (sound, false);
        c.p.sendToPanelSound (sound);
        c.p.flushMessagesToInstrument();

        // ...and the cutoff is turned on the computer before that dump is back.
        c.p.setParameter (98, 0.5f);
        const auto turned = c.p.parametersManager.getValue (98);
        ASSERT_NE (turned, 1000.0f);
        c.converse();

        EXPECT_EQ (c.p.parametersManager.getValue (98), turned);
        EXPECT_EQ (c.p.currentPreset->preset[125], c.instrument.editBuffer.preset[125]);
        EXPECT_EQ (c.p.currentPreset->getPresetName(), "Chosen");
        EXPECT_EQ (c.instrument.getParameterValue ({ 3, 115 }), 8191) << "the instrument took the turn as well";
    }
}

TEST_F (ProcessorTest, WhatTheInstrumentSendsEqualToWhatWeSentIsTakenWithOrWithoutTheEcho)
{
    for (const bool echoing : { false, true })
    {
        SCOPED_TRACE (echoing ? "echoing" : "not echoing");
        WithInstrument c;

        if (echoing)
            c.echoOurMidiBack();

        const auto before = c.p.lastReceivedSequence;
        auto edited = c.p.copyOfCurrentPreset().sequence;
        edited.steps[4].note = (juce::uint16) (before.steps[4].note == 60 ? 61 : 60);
        c.p.editCurrentPreset ([&] (SysexReader& preset) { preset.sequence = edited; });
        c.p.sendActiveSequenceToHardware();
        c.converse();
        EXPECT_EQ (c.p.lastReceivedSequence.steps[4].note, before.steps[4].note) << "our own sequence is no news";

        // The player records the very same sequence on the instrument: its dump is ours, byte for byte.
        const auto ours = bytesOfMessage (c.built.route->sent.back());
        c.instrument.recordSequence (edited);
        c.converse();
        ASSERT_TRUE (bytesOfMessage (c.built.route->sent.back()) == ours) << "nothing was sent meanwhile";
        EXPECT_EQ (c.p.lastReceivedSequence.steps[4].note, edited.steps[4].note);
    }
}

TEST_F (ProcessorTest, RequestsAreAnsweredWhileTheInstrumentEchoesThem)
{
    WithInstrument c;
    c.echoOurMidiBack();
    c.instrument.editBuffer.setPresetName ("Instrument Panel");
    c.instrument.controlChangeMap = { { 19, 98 }, { 74, 0 } };
    c.p.hardwareAnswered = false;

    c.askWhatTheEditorAsksAtStart();

    EXPECT_TRUE (c.p.hardwareAnswered);
    EXPECT_EQ (c.p.settingsFile->getValue ("FirmwareVersion"), "2.1.7");
    EXPECT_EQ (c.p.currentPreset->getPresetName(), "Instrument Panel");
    EXPECT_EQ (c.p.ccMapping["19"].toString(), "Filter Cutoff");

    // The map sent and asked back comes back twice, the same bytes both times (the entries in
    // the order of their controllers): once echoed, once as the answer, which is taken.
    c.p.ccMapping.setProperty ("80", "Filter Cutoff", nullptr);
    c.p.sendCCMappingToHardware();
    c.p.flushMessagesToInstrument();
    c.p.ccMapping.removeProperty ("80", nullptr);
    c.p.requestMapping();
    c.converse();
    EXPECT_EQ (c.p.ccMapping["80"].toString(), "Filter Cutoff");

    ListeningLibrarian librarian (c.p);

    for (int slot = 0; slot < EmulatedInstrument::numSlots; ++slot)
        c.instrument.bank[(size_t) slot].setPresetName ("Fetched " + juce::String (slot));

    c.p.requestAllPresets();
    ASSERT_TRUE (librarian.waitForTheBankWritten ([&] { c.converse(); }));
    EXPECT_TRUE (librarian.mirrors (c.instrument.bank));
}
