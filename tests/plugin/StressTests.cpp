// The instrument's MIDI, the host's automation and the editor's refreshes all at once, each
// on the thread it has in a running plug-in. Build with -DQLN52_SANITIZE=thread to have
// ThreadSanitizer watch the run (see README.md); QLN52_STRESS_MILLISECONDS makes it longer.

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <map>
#include <thread>
#include "DrelConverters.h"
#include "DumpBytes.h"
#include "MessagePump.h"
#include "ProcessorFixture.h"
#include "SysexDumps.h"

using Input = MidiRoute::Input;
using Clock = std::chrono::steady_clock;

namespace
{
    constexpr int cutoffId = 98, cutoffNrpnMsb = 3, cutoffNrpnLsb = 115;
    constexpr int numAutomatedParameters = 4;

    std::chrono::milliseconds stressDuration()
    {
        const char* requested = std::getenv ("QLN52_STRESS_MILLISECONDS");
        return std::chrono::milliseconds (requested != nullptr ? std::atoi (requested) : 1500);
    }

    juce::MidiMessage sysex (const juce::MemoryBlock& bytes)
    {
        return juce::MidiMessage (bytes.getData(), (int) bytes.getSize());
    }

    juce::MidiMessage sysex (std::initializer_list<juce::uint8> bytes)
    {
        return juce::MidiMessage (std::data (bytes), (int) bytes.size());
    }

    juce::MemoryBlock globalsDump()
    {
        return dumpOfWords (SysexDumps::globalsKind, SysexReader::numGlobalWords,
                            [] (int word) { return word == 2 ? 37 : word == 23 || word == 30 ? 0 : 1; });
    }

    /** One of every reply the instrument gives, each well formed. Panel sounds store 0 in
        every field, a value the automation below never sets. */
    std::vector<juce::MidiMessage> everyKindOfReply()
    {
        SysexReader panel;
        panel.setPresetName ("Stress");
        panel.fillMemoryFromPreset();
        auto slotBytes = panel.sysexData;
        static_cast<juce::uint8*> (slotBytes.getData())[3] = SysexDumps::bankSlotKind;

        SysexReader sequence;
        sequence.sequence.firstStep = 3;
        sequence.sequence.lastStep = 20;
        sequence.PackSequence (&sequence.packedPreset);

        return {
            sysex (panel.sysexData),
            sysex (slotBytes),
            sysex (globalsDump()),
            sysex ({ 0xF0, 0x04, 0x0C, 0x23, 55, 0, 5, 0, 0xF7 }),
            sysex ({ 0xF0, 0x04, 0x0C, 0x18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 2, 19, 0, 99, 0xF7 }),
            sysex (sequence.createMemoryFromPackedSequence()),
            sysex ({ 0xF0, 0x04, 0x0C, 0x32, cutoffNrpnMsb, cutoffNrpnLsb, 0xF7 }),
            sysex ({ 0xF0, 0x04, 0x0C, 0x36, 1, 5, 0xF7 }),
            juce::MidiMessage::programChange (1, 7),
        };
    }

    void turnCutoffKnob (MemoryMidiRoute& route, int value)
    {
        const int controllers[][2] = { { 99, cutoffNrpnMsb }, { 98, cutoffNrpnLsb }, { 6, value / 128 }, { 38, value % 128 } };

        for (const auto& [controller, data] : controllers)
            route.receive (Input::instrument, juce::MidiMessage::controllerEvent (1, controller, data));
    }

    /** As the MIDI input thread delivers them: the cutoff knob turned without pause, and the
        replies in between. It never gets more than a few rounds ahead of the message loop:
        a slower build (a sanitized one) would otherwise keep the loop applying for ever,
        since the framework's Linux loop also handles what is posted while it runs. */
    void feedLikeTheInstrument (MemoryMidiRoute& route, const std::atomic<bool>& running,
                                const std::atomic<int>& messageLoopTurns)
    {
        constexpr int roundsAhead = 4;
        const auto replies = everyKindOfReply();
        int value = 0;

        for (int round = 0; running; ++round)
        {
            for (int i = 0; i < 16; ++i, value = (value + 37) % 16384)
                turnCutoffKnob (route, value);

            route.receive (Input::instrument, replies[(size_t) round % replies.size()]);
            std::this_thread::sleep_for (std::chrono::microseconds (500));

            while (running && round - messageLoopTurns > roundsAhead)
                std::this_thread::sleep_for (std::chrono::microseconds (100));
        }
    }

    /** Continuous rows with an NRPN of their own and the full 14-bit range, other than the cutoff. */
    std::vector<int> automatableParameters (const ParametersManager& manager)
    {
        std::vector<int> ids;

        for (int id = 0; id < manager.getNumParameters() && (int) ids.size() < numAutomatedParameters; ++id)
        {
            const auto& row = manager.getRowInfo (id);

            if (id != cutoffId && row.type == ParametersManager::Type::continuous && row.min == 0.0f
                && row.max == 16383.0f && row.nrpnMsb >= 0 && manager.getIdForNrpn (row.nrpnMsb, row.nrpnLsb) == id)
                ids.push_back (id);
        }

        return ids;
    }

    /** Never 0, and never the same twice in a row. */
    float automationValue (int block, size_t parameter)
    {
        return (float) ((block * 7 + (int) parameter * 1000) % 16000 + 1) / 16383.0f;
    }

    /** As a host's audio thread does: new values for the automated parameters, then a block.
        Returns the number of blocks, each of which changed every automated parameter. */
    int automateLikeAHost (PluginAudioProcessor& p, const std::vector<int>& ids, std::vector<float>& lastValues,
                           const std::atomic<bool>& running)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        const auto& parameters = p.getParameters();
        int block = 0;

        for (; running; ++block)
        {
            for (size_t i = 0; i < ids.size(); ++i)
            {
                lastValues[i] = automationValue (block, i);
                parameters[ids[i]]->setValue (lastValues[i]);
            }

            buffer.clear();
            p.processBlock (buffer, midi);
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }

        return block;
    }

    /** As the editor's message loop does: posted messages and timers, the hand-over, and a
        read of every parameter whenever the processor asks for a refresh. */
    void refreshLikeTheEditor (PluginAudioProcessor& p, Clock::time_point end, std::atomic<int>& turns)
    {
        for (; Clock::now() < end; ++turns)
        {
            juce::dispatchNextMessageOnSystemQueue (true);
            p.handleQueuedIncomingMidi();

            if (p.editorNeedsRefresh.exchange (false))
                for (auto* parameter : p.getParameters())
                    parameter->getCurrentValueAsText();
        }
    }

    struct SentValues
    {
        int count = 0, last = -1;
    };

    /** The parameter messages sent to the instrument, by NRPN number. */
    std::map<int, SentValues> parameterMessages (const std::vector<juce::MidiMessage>& sent)
    {
        std::map<int, SentValues> values;

        for (const auto& message : sent)
        {
            if (const auto* bytes = message.getRawData(); message.getRawDataSize() == 10 && bytes[3] == 0x37)
            {
                auto& entry = values[bytes[5] * 128 + bytes[6]];
                ++entry.count;
                entry.last = bytes[7] * 128 + bytes[8];
            }
        }

        return values;
    }
}

class StressTest : public ProcessorTest {};

TEST_F (StressTest, InstrumentHostAndRefreshesAtOnce)
{
    auto built = build ({ "Quillatern 52" }, { "Quillatern 52" });
    auto& p = *built.processor;
    auto& route = *built.route;
    const auto automated = automatableParameters (p.parametersManager);
    ASSERT_EQ ((int) automated.size(), numAutomatedParameters);

    std::vector<float> lastHostValues (automated.size(), 0.0f);
    std::atomic<bool> running { true };
    std::atomic<int> messageLoopTurns { 0 };
    std::thread midiInput ([&] { feedLikeTheInstrument (route, running, messageLoopTurns); });
    int hostBlocks = 0;
    std::thread audio ([&] { hostBlocks = automateLikeAHost (p, automated, lastHostValues, running); });

    refreshLikeTheEditor (p, Clock::now() + stressDuration(), messageLoopTurns);
    running = false;
    midiInput.join();
    audio.join();
    p.handleQueuedIncomingMidi();

    // The hand-over still carries whole messages in order after the storm.
    std::thread ([&] { turnCutoffKnob (route, 12345); }).join();
    p.handleQueuedIncomingMidi();
    EXPECT_EQ (p.parametersManager.getValue (cutoffId), 12345.0f);

    p.flushMessagesToInstrument();
    const auto sent = parameterMessages (route.sent);
    EXPECT_EQ (sent.count (cutoffNrpnMsb * 128 + cutoffNrpnLsb), 0u) << "what the instrument reported went back to it";

    for (size_t i = 0; i < automated.size(); ++i)
    {
        const auto& row = p.parametersManager.getRowInfo (automated[i]);
        const auto found = sent.find (row.nrpnMsb * 128 + row.nrpnLsb);
        ASSERT_NE (found, sent.end()) << "parameter " << automated[i] << " was never sent";
        EXPECT_EQ (found->second.count, hostBlocks) << "host changes of parameter " << automated[i] << " were lost";
        EXPECT_EQ (found->second.last, DrelConverters::convertFloatTo14bitsInt (lastHostValues[i]))
            << "the host's last value for parameter " << automated[i] << " is not the last one sent";
    }
}

TEST_F (StressTest, ApplyingTakesWhatWasQueuedWhileTheInstrumentKeepsSending)
{
    auto built = build ({ "Quillatern 52" }, { "Quillatern 52" });
    auto& p = *built.processor;
    std::atomic<bool> running { true }, instrumentGaveUp { false };

    // Panel sounds without pauses: queued far faster than the message thread loads them. Only
    // a message thread held for as long as the instrument sends lets it reach its end; a full
    // queue takes a sanitized build on a busy machine far less.
    std::thread midiInput ([&]
    {
        const auto panelSound = everyKindOfReply().front();
        const auto giveUp = Clock::now() + std::chrono::seconds (20);

        while (running)
        {
            if (Clock::now() >= giveUp)
            {
                instrumentGaveUp = true;
                return;
            }

            built.route->receive (Input::instrument, panelSound);
        }
    });

    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    p.handleQueuedIncomingMidi();
    const bool instrumentStillSending = ! instrumentGaveUp;
    running = false;
    midiInput.join();

    EXPECT_TRUE (instrumentStillSending) << "the message thread was held for as long as the instrument sent";
}

namespace
{
    juce::MemoryBlock stateWithSound (const juce::String& name, juce::uint16 cutoffField)
    {
        SysexReader sound;
        sound.setPresetName (name);
        sound.preset[125] = cutoffField;
        sound.fillMemoryFromPreset();
        juce::MemoryBlock state (sound.sysexData);
        const juce::String settings ("<PLUGINSETTINGS pluginInstanceIsActive=\"1\"/>");
        juce::MemoryOutputStream block (state, true);
        block.writeInt ((int) HostState::settingsMarker);
        block.writeInt ((int) settings.getNumBytesAsUTF8());
        block.write (settings.toRawUTF8(), settings.getNumBytesAsUTF8());
        block.writeByte (0);
        return state;
    }

    /** As a host that saves and restores projects on a thread of its own: every state it gets
        must be whole, that is a dump that decodes. Returns the number of torn states. */
    int saveAndRestoreLikeAHost (PluginAudioProcessor& p, const std::atomic<bool>& running)
    {
        const juce::MemoryBlock restored[] = { stateWithSound ("Project A", 1000), stateWithSound ({}, 2000) };
        int torn = 0;

        for (int round = 0; running; ++round)
        {
            juce::MemoryBlock saved;
            p.getStateInformation (saved);
            SysexReader check;

            if (saved.getSize() != 809 || ! check.fillPresetFromMemory (juce::MemoryBlock (saved.getData(), 756)))
                ++torn;

            const auto& state = restored[round % 2];
            p.setStateInformation (state.getData(), (int) state.getSize());
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }

        return torn;
    }
}

TEST_F (StressTest, HostStateCallsFromAThreadOfTheirOwnWhileTheInstrumentSends)
{
    auto built = build ({ "Quillatern 52" }, { "Quillatern 52" });
    auto& p = *built.processor;
    std::atomic<bool> running { true };
    std::atomic<int> messageLoopTurns { 0 };
    std::thread midiInput ([&] { feedLikeTheInstrument (*built.route, running, messageLoopTurns); });
    int tornStates = 0;
    std::thread host ([&] { tornStates = saveAndRestoreLikeAHost (p, running); });

    refreshLikeTheEditor (p, Clock::now() + stressDuration(), messageLoopTurns);
    running = false;
    midiInput.join();
    host.join();
    p.handleQueuedIncomingMidi();

    EXPECT_EQ (tornStates, 0);

    // Once the storm is over, a restore from the host's thread is what the model shows.
    const auto last = stateWithSound ("Last Project", 3000);
    std::thread ([&] { p.setStateInformation (last.getData(), (int) last.getSize()); }).join();
    pumpMessagesFor (100);
    const auto current = p.copyOfCurrentPreset();
    EXPECT_EQ (current.getPresetName(), "Last Project");
    EXPECT_NEAR (current.preset[125], 3000, 1);
    EXPECT_NEAR (p.parametersManager.getValue (cutoffId), 3000.0f, 1.0f);
}
