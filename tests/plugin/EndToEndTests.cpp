#include "EmulatedInstrument.h"
#include "ListeningLibrarian.h"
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

    c.p.requestGlobal();
    c.p.requestPanelSound();
    c.p.requestMapping();
    c.converse();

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
