/*
 * Feeds MIDI to a processor as if the instrument, a keyboard or the host had sent it, then checks
 * parameter values, preset and bank numbers, stored settings, the controller map and what goes
 * back out. Most tests build a Connected over an in-memory route: receive queues the messages and
 * drains the queue on the calling thread, so state can be read as soon as it returns, and takeSent
 * flushes and empties the outgoing side. Host input goes through processBlock first and is drained
 * the same way. The later tests cover which instance is active and how ports are reopened. The
 * active instance ID is shared between instances, so a test that depends on it resets it first.
 */
#include <map>
#include <thread>
#include "Dialogs.h"
#include "DumpBytes.h"
#include "InstrumentMessages.h"
#include "OpenEditor.h"
#include "MessagePump.h"
#include "PortWatchOfAProcessor.h"
#include "ProcessorFixture.h"
#include "SysexDumps.h"

using Input = MidiRoute::Input;

namespace
{
    // A built processor with short names for its parts. The constructor empties the outgoing
    // messages, so a later takeSent shows what the test itself caused and not what connecting
    // sent.
    struct Connected
    {
        // Must stay the first member: members are initialised in the order they are declared, and
        // the two references below point into it. They are bound to built and not to the argument
        // b, which has been moved from by then.
        ProcessorTest::Built built;
        PluginAudioProcessor& p;
        MemoryMidiRoute& route;

        Connected() : Connected (ProcessorTest::build ({ "Quillatern 52", "Keys" }, { "Quillatern 52" })) {}
        explicit Connected (ProcessorTest::Built b) : built (std::move (b)), p (*built.processor), route (*built.route)
        {
            takeSent();
        }

        /** As if the instrument had sent these, applied the way the message loop applies them. */
        void receive (std::initializer_list<juce::MidiMessage> messages, Input input = Input::instrument)
        {
            // The whole list is queued before one drain. A test that needs to see the state
            // between two messages must call receive twice.
            for (const auto& message : messages)
                route.receive (input, message);

            p.handleQueuedIncomingMidi();
        }

        void receiveSysex (const juce::MemoryBlock& bytes)
        {
            receive ({ juce::MidiMessage (bytes.getData(), (int) bytes.getSize()) });
        }

        std::vector<juce::MidiMessage> takeSent()
        {
            // Messages still waiting in the processor have to reach the route first, or they would
            // turn up in the next call's result. Clearing the route afterwards makes each call
            // return just what was sent since the one before.
            p.flushMessagesToInstrument();
            auto sent = route.sent;
            route.sent.clear();
            return sent;
        }

        // Takes a parameter id, which is neither an NRPN number nor a place in the preset. Filter
        // Cutoff, for example, has id 98, NRPN 3/115 and preset word 125; that its id equals the
        // NRPN low controller, 98, is a coincidence.
        float value (int id) const   { return p.parametersManager.getValue (id); }
    };

    juce::MidiMessage cc (int controller, int value)   { return juce::MidiMessage::controllerEvent (1, controller, value); }

}

TEST_F (ProcessorTest, NrpnFromThePanelIsAppliedWithoutEcho)
{
    Connected c;

    // Controllers 99 and 98 choose the parameter, 3 x 128 + 115 = 499; then 6 carries the high
    // half of the value and 38 the low half. Here that gives 64 x 128 + 0 = 8192.
    c.receive ({ cc (99, 3), cc (98, 115), cc (6, 64) });
    EXPECT_EQ (c.value (98), 0.0f) << "a 14-bit value waits for its low half";
    c.receive ({ cc (38, 0) });
    EXPECT_FLOAT_EQ (c.value (98), 8192.0f);
    EXPECT_EQ (c.p.currentPreset->preset[125], 8192);
    EXPECT_TRUE (c.takeSent().empty()) << "nothing goes back to the instrument";
    // The change from the panel opened an automation gesture for the host, and it is still open
    // when receive returns.
    EXPECT_TRUE (c.p.automationTimers->isGestureOpen (98));
    EXPECT_TRUE (c.p.editorNeedsRefresh);
}

TEST_F (ProcessorTest, NrpnRulesForSteppedParameters)
{
    Connected c;

    // Arp pattern (stepped 0..5): a zero on controller 6 is ignored while the value is 2 or more.
    c.p.parametersManager.setValue (8, 4.0f);
    // For a stepped parameter the value itself arrives on 38, so a leading zero on 6 must not
    // knock 4 down to 0 before the 2 arrives.
    c.receive ({ cc (99, 3), cc (98, 25), cc (6, 0) });
    EXPECT_EQ (c.value (8), 4.0f);
    c.receive ({ cc (38, 2) });
    EXPECT_EQ (c.value (8), 2.0f);

    // From 1 the same zero is taken as a value. NRPN 3/25 is not sent again: the selection lasts
    // from one receive to the next.
    c.p.parametersManager.setValue (8, 1.0f);
    c.receive ({ cc (6, 0) });
    EXPECT_EQ (c.value (8), 0.0f);

    // Bank number: the slot is no longer known, and the bank switch goes off.
    c.p.parametersManager.setValue (173, 1.0f);
    c.p.currentPresetNumber = 12;
    c.receive ({ cc (99, 6), cc (98, 33), cc (38, 3) });
    EXPECT_EQ (c.value (174), 3.0f);
    // -1 stands for a slot that is not known.
    EXPECT_EQ (c.p.currentPresetNumber, -1);
    EXPECT_EQ (c.value (173), 0.0f);

    // An NRPN number no parameter has keeps the previous selection; data entry before any does nothing.
    c.receive ({ cc (99, 9), cc (98, 9), cc (38, 1) });
    EXPECT_EQ (c.p.nrpnParameterId, 174);

    // A new instance is needed because c already has a parameter selected, and this part is about
    // data entry before any selection.
    Connected fresh;
    fresh.receive ({ cc (38, 5), cc (6, 5) });
    EXPECT_EQ (fresh.p.nrpnParameterId, 0);
    fresh.receive ({ cc (99, 0), cc (98, 0) });
    EXPECT_EQ (fresh.p.nrpnParameterId, 167) << "NRPN 0/0 is the first row without a number";
}

// What the instrument has selected and what the editor last sent must be kept apart. If the
// editor's 4/45 replaced the high half, the instrument's 98 = 115 would mean 4/115 and not 3/115,
// and the data after it would miss the cutoff. Had 4/115 no parameter, the previous selection
// would stand and Arp Pattern would take the data.
TEST_F (ProcessorTest, TheInstrumentsNrpnKeepsItsParameterWhateverTheEditorSendsMeanwhile)
{
    using Between = std::function<void (PluginAudioProcessor&)>;
    struct Case { const char* what; Between sendBetween; };
    // The first case runs on a thread of its own because a change from the host can come from
    // outside the message thread. The join makes sure it is over before the instrument's 98
    // arrives.
    const Case cases[] = {
        { "a host change on the audio thread", [] (PluginAudioProcessor& p) { std::thread ([&p] { p.setParameter (156, 0.25f); }).join(); } },
        { "an edit on the message thread",      [] (PluginAudioProcessor& p) { p.applyParameter (156, 0.75f, true); } },
        { "the editor selecting a parameter",   [] (PluginAudioProcessor& p) { p.setSelectedParameter (4, 45); } },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        Connected c;
        c.receive ({ cc (99, 3), cc (98, 25), cc (38, 1) });
        // A failed ASSERT leaves the whole test body, so the cases after it do not run.
        ASSERT_EQ (c.value (8), 1.0f) << "the instrument's last parameter was Arp Pattern";

        // The instrument moves its cutoff; the editor sends to NRPN 4/45 between its 99 and 98.
        c.receive ({ cc (99, 3) });
        k.sendBetween (c.p);
        c.receive ({ cc (98, 115), cc (6, 64), cc (38, 0) });

        EXPECT_FLOAT_EQ (c.value (98), 8192.0f) << "the cutoff moves";
        EXPECT_EQ (c.value (8), 1.0f) << "Arp Pattern stays";
        // getRowInfo turns the parameter id into the preset word that stores it, so this checks
        // the stored sound as well as the parameter.
        EXPECT_EQ (c.p.currentPreset->preset[c.p.parametersManager.getRowInfo (8).structureId], 1);
    }
}

TEST_F (ProcessorTest, APresetNumberPastTheBanksSlotsChangesNeitherThePresetNumberNorTheBank)
{
    struct Case { const char* what; std::vector<juce::MidiMessage> messages; };
    // A slot is high x 128 + low, and the slots run from 0 to 255. The first two cases both give 2
    // x 128 + 44 = 300. The third has program 0, so if the bank select MSB were ignored it would
    // name slot 0, which exists, and the preset number would change.
    const Case cases[] = {
        { "reply 36 naming slot 300", { juce::MidiMessage (bytesOf ({ 0xF0, 0x04, 0x0C, 0x36, 2, 44, 0xF7 }).getData(), 7) } },
        { "a program change under bank select 2", { cc (0, 0), cc (32, 2), juce::MidiMessage::programChange (1, 44) } },
        { "a program change under bank select MSB 1", { cc (0, 1), cc (32, 0), juce::MidiMessage::programChange (1, 0) } },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        Connected c;
        // These starting values show up a wrong result: 300 wrapped into 256 slots would give 44,
        // and 300 / 16 would give bank 18, not 37 and 2.
        c.p.currentPresetNumber = 37;
        c.p.parametersManager.setValue (174, 2.0f);

        for (const auto& message : k.messages)
            c.receive ({ message });

        EXPECT_EQ (c.p.currentPresetNumber, 37);
        EXPECT_EQ (c.value (174), 2.0f);
    }
}

// JUCE's accessors read a data byte without looking at the message's size, so the length has to be
// checked before a program number or controller value is used.
TEST_F (ProcessorTest, AChannelMessageCutShortChangesNothingFromAPortOrTheHost)
{
    const juce::uint8 loneProgramChange[] = { 0xC0 }, halfController[] = { 0xB0, 0x20 };

    struct Case { const char* what; const juce::uint8* bytes; int size; };
    const Case cases[] = {
        { "a program change without its number", loneProgramChange, 1 },
        { "a bank select without its value",     halfController, 2 },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);

        Connected fromAPort;
        // Puts a known bank select in place, so that a value read from the cut-short one would
        // show as something other than 1.
        fromAPort.receive ({ cc (32, 1) });
        fromAPort.receive ({ juce::MidiMessage (k.bytes, k.size) });
        EXPECT_EQ (fromAPort.p.currentPresetNumber, -1);
        EXPECT_EQ (fromAPort.p.bankSelectLsb, 1);
        fromAPort.receive ({ juce::MidiMessage::programChange (1, 3) });
        // 1 x 128 + 3 = 131, which comes out right only if the cut-short message left the bank
        // select alone.
        EXPECT_EQ (fromAPort.p.currentPresetNumber, 131) << "the bank select stands as the instrument sent it";

        Connected fromTheHost;
        // The input name "DAW" makes the host the source in place of a port. With the echo setting
        // on, what the host plays is also passed to the instrument, so a message that gets through
        // could be seen there too.
        fromTheHost.p.settingsFile->setValue ("DefaultMidiInput", "DAW");
        fromTheHost.p.settingsFile->setValue ("EchoMIDIFromHost", true);
        juce::AudioBuffer<float> audio (2, 16);

        const auto playFromTheHost = [&] (const juce::uint8* bytes, int size)
        {
            juce::MidiBuffer midi;
            midi.addEvent (bytes, size, 0);
            // processBlock takes the host's messages in and the drain applies them, the same
            // second half as in Connected::receive.
            fromTheHost.p.processBlock (audio, midi);
            fromTheHost.p.handleQueuedIncomingMidi();
        };

        // A whole bank select from the host is taken, once the settings have been read.
        const juce::uint8 bankSelect[] = { 0xB0, 0x20, 0x01 };
        // The changed settings take effect later, on the message loop, so the bank select is
        // played again on each try until it is taken. Repeating it does no harm, as it sets the
        // same value each time.
        ASSERT_GE (pumpMessagesUntil ([&] { playFromTheHost (bankSelect, 3); return fromTheHost.p.bankSelectLsb == 1; }), 0);
        // Each try that was taken may have been echoed, so those messages are dropped before the
        // one under test is played.
        fromTheHost.takeSent();

        playFromTheHost (k.bytes, k.size);
        EXPECT_EQ (fromTheHost.p.currentPresetNumber, -1);
        EXPECT_EQ (fromTheHost.p.bankSelectLsb, 1);
        EXPECT_TRUE (fromTheHost.takeSent().empty()) << "nor is it echoed to the instrument";
    }
}

/** Read as data, a status byte gives a number of 128 or more: controller 98 = 0x85 after
    99 = 3 would select NRPN 3 x 128 + 133, another parameter's (4/5), for the data entry
    after it, and a program change 0x85 slot 133. */
TEST_F (ProcessorTest, AChannelMessageWithAStatusByteForDataChangesNothingFromAPortOrTheHost)
{
    const juce::uint8 selectWithAStatusByte[] = { 0xB0, 0x62, 0x85 }, programWithAStatusByte[] = { 0xC0, 0x85 };

    for (const bool fromTheHost : { false, true })
    {
        SCOPED_TRACE (fromTheHost ? "from the host" : "from a port");
        Connected c;
        // The parameter that a raw 0x85 would reach: 3 x 128 + 133 = 517 = 4 x 128 + 5. The
        // assertion after it makes sure that number has a parameter, or the test would be watching
        // nothing.
        const int latch = c.p.parametersManager.getIdForNrpn (4, 5);
        ASSERT_GE (latch, 0);
        const float before = c.value (latch);
        juce::AudioBuffer<float> audio (2, 16);

        const auto play = [&] (const juce::MidiMessage& message)
        {
            if (! fromTheHost)
                return c.receive ({ message });

            juce::MidiBuffer midi;
            midi.addEvent (message, 0);
            c.p.processBlock (audio, midi);
            c.p.handleQueuedIncomingMidi();
        };

        if (fromTheHost)
        {
            c.p.settingsFile->setValue ("DefaultMidiInput", "DAW");
            c.p.settingsFile->setValue ("EchoMIDIFromHost", true);
            // A whole controller from the host is taken, once the settings have been read.
            ASSERT_GE (pumpMessagesUntil ([&] { play (cc (99, 3)); return c.p.nrpnMsb == 3; }), 0);
            // Clears the echoes of the tries above, which would otherwise be counted with the
            // three expected below.
            c.takeSent();
        }

        play (cc (99, 3));
        play (juce::MidiMessage (selectWithAStatusByte, (int) sizeof (selectWithAStatusByte)));
        play (cc (6, 0));
        play (cc (38, 1));
        play (juce::MidiMessage (programWithAStatusByte, (int) sizeof (programWithAStatusByte)));

        EXPECT_EQ (c.value (latch), before);
        EXPECT_EQ (c.p.currentPresetNumber, -1);

        if (fromTheHost)
        {
            // Of the five messages played, 99, 6 and 38 are whole; the 98 and the program change
            // carry a status byte as data and are left out.
            const auto echoed = c.takeSent();
            EXPECT_EQ (echoed.size(), 3u) << "only the whole controllers are echoed to the instrument";
        }
    }
}

TEST_F (ProcessorTest, MappedControllersBankSelectAndPitchWheel)
{
    Connected c;

    c.receive ({ cc (7, 127) });
    // The 7-bit top is spread over the whole range: 127 gives 16383, not 127 x 128 = 16256.
    EXPECT_FLOAT_EQ (c.value (148), 16383.0f) << "7 is mapped to Output Volume";

    // In whole steps 127 / 42 is 3, one past the top of a parameter that runs from 0 to 2.
    c.receive ({ cc (85, 127) });
    EXPECT_FLOAT_EQ (c.value (18), 2.0f) << "Glide Type: 127 / 42 steps, kept at its maximum";

    c.receive ({ cc (73, 127) });
    EXPECT_EQ (c.value (9), 0.0f) << "the default map names \"Arp Run\", which is no Description";

    c.receive ({ cc (0, 0), cc (32, 1), juce::MidiMessage::programChange (1, 5) });
    // Bank 1 and program 5 give 1 x 128 + 5 = 133.
    EXPECT_EQ (c.p.currentPresetNumber, 133);

    c.receive ({ juce::MidiMessage::pitchWheel (1, 100) });
    // 8192 is the wheel's centre, so the 100 sent above was not taken up.
    EXPECT_EQ (c.p.pitchWheelValue, 8192) << "without an editor the wheel is not followed";
    EXPECT_TRUE (c.takeSent().empty());
}

// The host hears values from 0 to 1, so what it is told must come from the value after it was
// limited. For a 0..20 parameter, data of 127 is kept as 20 and told as 1.0, not 127 / 20 = 6.35;
// data of 10 is told as 0.5.
TEST_F (ProcessorTest, TheHostIsToldTheValueKeptFromTheInstrumentNeverOneAboveItsTop)
{
    /** The last value the host heard of, per parameter. */
    struct HostHears : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override   { told[index] = value; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::map<int, float> told;
    };

    Connected c;
    HostHears host;
    c.p.addListener (&host);

    // The cases share one Connected and depend on their order: the fourth sends only controller 6
    // and relies on the NRPN 3/29 selected by the third.
    struct Case { const char* what; std::vector<juce::MidiMessage> messages; int id; float told, kept; };
    const Case cases[] = {
        { "on/off controller at 127",     { cc (65, 127) },                         21,  1.0f,  1.0f },
        { "on/off controller at 0",       { cc (65, 0) },                           21,  0.0f,  0.0f },
        { "0..20 NRPN data at 127",       { cc (99, 3), cc (98, 29), cc (6, 127) }, 12,  1.0f,  20.0f },
        { "0..20 NRPN data at 10",        { cc (6, 10) },                           12,  0.5f,  10.0f },
        { "three-step controller at 127", { cc (85, 127) },                         18,  1.0f,  2.0f },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        // Forgets what earlier cases told the host, so the count below proves that this case told
        // it something.
        host.told.erase (k.id);

        for (const auto& message : k.messages)
            c.receive ({ message });

        ASSERT_EQ (host.told.count (k.id), 1u);
        EXPECT_FLOAT_EQ (host.told[k.id], k.told);
        EXPECT_FLOAT_EQ (c.value (k.id), k.kept);

        // The host plays back what it was told: the instrument gets the value kept.
        c.p.setParameter (k.id, host.told[k.id]);
        EXPECT_TRUE (c.takeSent().empty()) << "the value told is the value kept";
    }

    // The listener is declared after the processor's owner and so is destroyed before it; it must
    // be taken off while it still exists.
    c.p.removeListener (&host);
}

TEST_F (ProcessorTest, KeyboardControllerPlaysTheInstrumentDirectly)
{
    Connected c;
    // The last argument chooses the input's role: 2 is the keyboard controller, 1 the instrument.
    ASSERT_TRUE (c.p.openMidiIn ("Keys", true, 2));

    const auto note = juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90);
    // The note and the controller both have to come out again. Had the 99 been read as the
    // instrument's, nrpnMsb would be 3.
    c.receive ({ note, cc (99, 3) }, Input::keyboardController);

    const auto sent = c.takeSent();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_TRUE (sent[0].isNoteOn());
    EXPECT_EQ (c.p.nrpnMsb, 0) << "nothing from the keyboard reaches the model";
}

TEST_F (ProcessorTest, AnInactiveInstanceIgnoresTheInstrument)
{
    Connected c;
    c.p.pluginInstanceIsActive = false;
    c.receive ({ cc (99, 3), cc (98, 115), cc (6, 1), cc (38, 1) });
    c.receive ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90) }, Input::keyboardController);
    EXPECT_EQ (c.p.nrpnMsb, 0);
    EXPECT_TRUE (c.takeSent().empty());
}

TEST_F (ProcessorTest, PanelSoundBecomesTheCurrentPreset)
{
    Connected c;
    SysexReader panel;
    panel.setPresetName ("On The Panel");
    panel.preset[125] = 1234;
    // Encodes the name and the word set above into sysexData, so it has to come after both.
    panel.fillMemoryFromPreset();

    c.receiveSysex (panel.sysexData);
    EXPECT_TRUE (c.p.hardwareAnswered);
    EXPECT_EQ (c.p.currentPreset->getPresetName(), "On The Panel");
    EXPECT_EQ (c.value (98), 1234.0f);
    EXPECT_EQ (c.p.settingsFile->getValue ("HardwareIsConnected"), "1");
    EXPECT_TRUE (c.takeSent().empty());
}

TEST_F (ProcessorTest, GlobalsAreMirroredIntoTheSettings)
{
    Connected c;
    // The function gives the value of each word by its place in the dump. The default of 100 + k
    // shows where a setting was read from: knob_mode 106 is word 6 and follow_spp 165 is word 65.
    // Words 47 to 49 form the firmware version, and word 2 is the preset number.
    c.receiveSysex (dumpOfWords (SysexDumps::globalsKind, 268, [] (int k)
    {
        return k == 2 ? 37 : k == 47 || k == 48 || k == 49 ? 1 : k == 23 ? 4 : k == 30 ? 2 : 100 + k;
    }));

    auto& settings = *c.p.settingsFile;
    EXPECT_EQ (settings.getValue ("FirmwareVersion"), "1.1.1");
    EXPECT_EQ (settings.getValue ("HardwareIsConnected"), "1");
    EXPECT_EQ (settings.getValue ("knob_mode"), "106");
    EXPECT_EQ (settings.getValue ("sysex_id"), "4");
    EXPECT_EQ (settings.getValue ("midi_channel_in"), "2");
    EXPECT_EQ (settings.getValue ("follow_spp"), "165");
    EXPECT_FALSE (settings.containsKey ("vco1_wave_max")) << "disabled rows are not mirrored";
    EXPECT_EQ (c.p.currentPresetNumber, 37);
    // The bank follows from the preset number: 256 slots in 16 banks make 16 to a bank, and 37 /
    // 16 is 2.
    EXPECT_EQ (c.value (174), 2.0f);

    const auto sent = c.takeSent();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (juce::String::toHexString (sent[0].getRawData(), sent[0].getRawDataSize(), 0),
               "f0040c06090620000000000000006004f7") << "asks for the bank switch, with the new sysex id";

    // A damaged dump names a preset past the bank's 256 slots: what it says of the settings is
    // still mirrored, but the preset number and the bank switch keep what they held.
    c.receiveSysex (dumpOfWords (SysexDumps::globalsKind, 268, [] (int k) { return k == 2 ? 300 : k == 30 ? 2 : 100 + k; }));
    EXPECT_EQ (settings.getValue ("knob_mode"), "106");
    EXPECT_EQ (c.p.currentPresetNumber, 37);
    EXPECT_EQ (c.value (174), 2.0f) << "the bank switch stays inside its 16 banks";
}

TEST_F (ProcessorTest, SingleSettingsAndTheirExternalInputs)
{
    Connected c;
    // The setting's number and its value are both sent low half first: 55, 0 is setting 55 and 5,
    // 0 is the value 5. An external input is kept in two places, the settings and the current
    // preset, and both must follow.
    c.receiveSysex (bytesOf ({ 0xF0, 0x04, 0x0C, 0x23, 55, 0, 5, 0, 0xF7 }));
    EXPECT_EQ (c.p.settingsFile->getValue ("ext_pitch_map"), "5");
    EXPECT_EQ (c.p.currentPreset->preset[179], 5);

    c.receiveSysex (bytesOf ({ 0xF0, 0x04, 0x0C, 0x23, 3, 0, 1, 0, 0xF7 }));
    EXPECT_FALSE (c.p.settingsFile->containsKey ("boot_panel_active")) << "a disabled row is not mirrored";
}

// Order decides here: the host's change comes first but is still waiting when the instrument
// reports 6. Applying it afterwards must not bring the older value back.
TEST_F (ProcessorTest, AnExternalInputTheInstrumentReportsIsNotUndoneByAnOlderHostChange)
{
    Connected c;
    // Called from another thread so that the change is left waiting and not applied on the spot.
    std::thread ([&c] { c.p.setParameter (167, 0.25f); }).join();
    c.receiveSysex (bytesOf ({ 0xF0, 0x04, 0x0C, 0x23, 55, 0, 6, 0, 0xF7 }));

    juce::MemoryBlock state;
    c.p.getStateInformation (state);   // applies what the host left waiting
    EXPECT_EQ (c.p.currentPreset->preset[179], 6);
    EXPECT_EQ (c.p.settingsFile->getValue ("ext_pitch_map"), "6");
}

// A settings reply of the wrong length is stored as its size in bytes under FirmwareVersion and
// changes no setting, yet it still counts as an answer from the instrument. The second case has 8
// bytes where a whole reply has 9: the high half of the value is missing.
TEST_F (ProcessorTest, WrongSizedSettingsRepliesAreRecorded)
{
    struct Case { juce::MemoryBlock reply; const char* firmware; };

    const Case cases[] =
    {
        { dumpOfWords (SysexDumps::globalsKind, 259, [] (int) { return 1; }), "Invalid sysex: 801" },
        { bytesOf ({ 0xF0, 0x04, 0x0C, 0x23, 55, 0, 5, 0xF7 }), "Invalid sysex: 8" },
    };

    for (const auto& c : cases)
    {
        Connected connected;
        connected.receiveSysex (c.reply);
        EXPECT_EQ (connected.p.settingsFile->getValue ("FirmwareVersion"), c.firmware);
        EXPECT_EQ (connected.p.settingsFile->getValue ("knob_mode"), "0") << "no setting changes";
        EXPECT_EQ (connected.p.settingsFile->getValue ("ext_pitch_map"), "0");
        EXPECT_TRUE (connected.p.hardwareAnswered);
    }
}

TEST_F (ProcessorTest, ControlChangeMapReplyReplacesTheMap)
{
    Connected c;
    // Sixteen bytes come before the triples. In a triple the controller is first and the last byte
    // is one above the parameter id: 99 stands for id 98, the cutoff.
    c.receiveSysex (bytesOf ({ 0xF0, 0x04, 0x0C, 0x18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0,
                               1, 0, 2,        // 1 -> Mod Wheel
                               19, 0, 99,      // 19 -> Filter Cutoff
                               20, 0, 1,       // 20 -> nothing
                               120, 0, 5,      // skipped
                               21, 0,          // not a whole triple
                               0xF7 }));

    // The three are 1, 19 and 20. Controller 20 keeps an entry with an empty name, while 120 and
    // the broken triple leave none. Entries of the earlier map are gone too, which is why 7 has no
    // effect below.
    EXPECT_EQ (c.p.ccMapping.getNumProperties(), 3);
    EXPECT_EQ (c.p.ccMapping["1"].toString(), "Mod Wheel");
    EXPECT_EQ (c.p.ccMapping["19"].toString(), "Filter Cutoff");
    EXPECT_EQ (c.p.ccMapping["20"].toString(), "");
    EXPECT_FALSE (c.p.ccMapping.hasProperty ("120"));

    auto stored = c.p.settingsFile->getXmlValue ("CCMAPPING");
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getNumAttributes(), 3);

    // The map now drives the controllers: 19 moves the cutoff, 7 no longer moves the volume.
    c.receive ({ cc (19, 127), cc (7, 127) });
    EXPECT_FLOAT_EQ (c.value (98), 16383.0f);
    EXPECT_EQ (c.value (148), 0.0f);
}

/** An instrument that echoes what reaches it (its USB or DIN echo on, or a merge on the way)
    sends the editor's own map request and factory restore back: neither is its map. */
TEST_F (ProcessorTest, TheMapRequestOrRestoreComingBackIsNoMap)
{
    const char* const commands[] = { InstrumentMessages::mappingRequest,
                                     "F0 04 0C 18 7D 00 00 00 00 00 00 00 00 00 01 00 F7" };

    for (const auto* command : commands)
    {
        Connected c;
        // Starts from a map with a single entry, unlike the default one, so that clearing or
        // restoring the map would both be noticed.
        c.receiveSysex (bytesOf ({ 0xF0, 0x04, 0x0C, 0x18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 19, 0, 99, 0xF7 }));
        ASSERT_EQ (c.p.ccMapping["19"].toString(), "Filter Cutoff");

        const auto echoed = InstrumentMessages::fromText (command);
        c.receive ({ echoed });

        EXPECT_EQ (c.p.ccMapping.getNumProperties(), 1) << command;
        EXPECT_EQ (c.p.ccMapping["19"].toString(), "Filter Cutoff") << command;
        const auto stored = c.p.settingsFile->getXmlValue ("CCMAPPING");
        ASSERT_NE (stored, nullptr);
        EXPECT_EQ (stored->getStringAttribute ("19"), "Filter Cutoff") << command;
    }
}

TEST_F (ProcessorTest, SequenceAndEditedParameterReplies)
{
    Connected c;
    SysexReader sequence;
    sequence.sequence.firstStep = 3;
    sequence.sequence.lastStep = 20;
    sequence.sequence.steps[4].note = 50;
    // The steps have to be packed before createMemoryFromPackedSequence, which builds the message
    // from the packed form.
    sequence.PackSequence (&sequence.packedPreset);

    c.receiveSysex (sequence.createMemoryFromPackedSequence());
    EXPECT_EQ (c.p.currentPreset->sequence.lastStep, 20);
    EXPECT_EQ (c.p.currentPreset->sequence.steps[4].note, 50);
    EXPECT_EQ (c.p.lastReceivedSequence.firstStep, 3);
    // Parameter 171 is the first step, told to the host as a share of the range 0..63: step 3 is 3
    // / 63.
    EXPECT_FLOAT_EQ (c.p.getParameters()[171]->getValue(), 3.0f / 63.0f);
    EXPECT_TRUE (c.takeSent().empty()) << "the received sequence is not sent back";

    c.receiveSysex (bytesOf ({ 0xF0, 0x04, 0x0C, 0x32, 4, 2, 0xF7 }));
    EXPECT_EQ (c.p.nrpnParameterId, 113);

    // Cleared by hand because earlier replies may have set it; if it is true below, the preset
    // number reply did it.
    c.p.hardwareAnswered = false;
    c.receiveSysex (bytesOf ({ 0xF0, 0x04, 0x0C, 0x36, 1, 5, 0xF7 }));
    // The high half comes first in this reply: 1 x 128 + 5 = 133.
    EXPECT_EQ (c.p.currentPresetNumber, 133);
    EXPECT_FALSE (c.p.hardwareAnswered) << "a preset number is no answer to a request";
}

TEST_F (ProcessorTest, MalformedRepliesChangeNothing)
{
    SysexReader panel;
    panel.setPresetName ("Should Not Load");
    panel.fillMemoryFromPreset();

    auto cut = panel.sysexData;
    cut.setSize (755);
    cut.append ("", 0);
    // Puts the end byte back as the last of the 755, so the message is framed correctly and just
    // its length is wrong.
    static_cast<juce::uint8*> (cut.getData())[754] = 0xF7;

    auto dirty = panel.sysexData;
    // A byte with its top bit set inside the data, which sysex does not allow.
    static_cast<juce::uint8*> (dirty.getData())[300] = 0x80;

    auto foreign = panel.sysexData;
    // Changes the byte after F0, so that an otherwise whole sound carries another maker's ID.
    static_cast<juce::uint8*> (foreign.getData())[1] = 0x05;

    const juce::MemoryBlock cases[] =
    {
        cut, dirty, foreign,
        bytesOf ({ 0xF0, 0xF7 }),
        bytesOf ({ 0xF0, 0x04, 0x0C, 0xF7 }),
        bytesOf ({ 0xF0, 0x04, 0x0C, 0x32, 0xF7 }),                 // too short for its two bytes
        bytesOf ({ 0xF0, 0x04, 0x0C, 0x36, 1, 0xF7 }),
        bytesOf ({ 0xF0, 0x04, 0x0C, 0x77, 1, 2, 3, 0xF7 }),       // no such reply
        bytesOf ({ 0xF0, 0x04, 0x0C, 0x08, 1, 2, 3, 0xF7 }),       // a sequence cut short
        bytesOf ({ 0xF0, 0x04, 0x0C, 0x07, 1, 0x81, 3, 0xF7 }),    // not 7-bit
    };

    for (const auto& reply : cases)
    {
        Connected c;
        // A number that none of the replies names, so a change would be noticed.
        c.p.currentPresetNumber = 9;
        c.receiveSysex (reply);
        EXPECT_EQ (c.p.currentPreset->getPresetName(), "") << juce::String::toHexString (reply.getData(), 8);
        EXPECT_EQ (c.p.currentPresetNumber, 9);
        EXPECT_EQ (c.p.nrpnMsb, 0);
        EXPECT_EQ (c.p.currentPreset->sequence.lastStep, 63);
        // Unlike a settings reply of the wrong size, these do not even leave their length here.
        EXPECT_EQ (c.p.settingsFile->getValue ("FirmwareVersion"), "disconnected");
    }
}

TEST_F (ProcessorTest, PartialSysexIsCountedAndTheWholeMessageStillArrives)
{
    Connected c;
    juce::MemoryBlock chunk (1000, true);

    // The size passed is the running total, so the count is replaced and not added to: after the
    // second call it is 2000, not 3000.
    for (int soFar = 1000; soFar <= 5000; soFar += 1000)
    {
        c.route.receivePartialSysex (Input::instrument, static_cast<const juce::uint8*> (chunk.getData()), soFar, 0.0);
        EXPECT_EQ (c.p.sysexBytesReceived, soFar);
    }
}

TEST_F (ProcessorTest, OnlyOneInstanceIsActive)
{
    auto first = build();
    auto second = build();
    // -1 means that no instance holds the role. The ID is shared, so it is reset to make the first
    // call to chooseActiveInstance decide, whatever happened before.
    activeInstanceID = -1;

    first.processor->chooseActiveInstance();
    EXPECT_TRUE (first.processor->pluginInstanceIsActive);
    EXPECT_EQ (activeInstanceID.load(), first.processor->instanceNumber);

    second.processor->chooseActiveInstance();
    EXPECT_FALSE (second.processor->pluginInstanceIsActive);
    EXPECT_FALSE (second.processor->openMidiOut ("x", true));

    // Destroying the active instance gives the role up, which is what lets the third one take it.
    first.processor.reset();
    EXPECT_EQ (activeInstanceID.load(), -1);

    auto third = build();
    third.processor->chooseActiveInstance();
    EXPECT_TRUE (third.processor->pluginInstanceIsActive);
    EXPECT_EQ (activeInstanceID.load(), third.processor->instanceNumber);

    second.processor->chooseActiveInstance();
    EXPECT_FALSE (second.processor->pluginInstanceIsActive) << "a cleared flag stays cleared";
}

TEST_F (ProcessorTest, PortWatchReopensRememberedPortsWhenADeviceComesBack)
{
    auto built = build ({ "Quillatern 52" }, { "Quillatern 52" });
    auto& p = *built.processor;
    auto& route = *built.route;
    ASSERT_EQ (route.openOutputIndex(), 0);

    ASSERT_EQ (PortWatchOfAProcessor::interval (p), 5000) << "the watch looks every five seconds";

    // Only an input appears, after the instrument's: listed, and the instrument's ports stay where they are.
    route.inputNames.add ("Other In");
    // Runs the watch's check directly, so the test need not wait for its timer.
    PortWatchOfAProcessor::lookForChangedPortsNow (p);
    EXPECT_EQ (p.midiInputNames, juce::StringArray ({ "Quillatern 52", "Other In" }));
    EXPECT_EQ (route.openInputIndex (Input::instrument), 0);

    // A device with an input and an output in front of the instrument's ports.
    route.inputNames = { "Interface", "Quillatern 52" };
    route.outputNames = { "Interface", "Quillatern 52" };
    PortWatchOfAProcessor::lookForChangedPortsNow (p);
    EXPECT_EQ (p.midiInputNames, juce::StringArray ({ "Interface", "Quillatern 52" }));
    // The port is found again by name: it was at 0, and the new device in front of it moves it to
    // 1.
    EXPECT_EQ (route.openInputIndex (Input::instrument), 1);
    EXPECT_EQ (route.openOutputIndex(), 1);

    p.flushMessagesToInstrument();
    EXPECT_GE (route.sent.size(), 3u) << "the instrument is asked for its state again";
}

TEST_F (ProcessorTest, APortIsOpenedWhereTheSystemListsItNowAndTheWatchSeesAnyDeviceSwapped)
{
    auto built = build ({ "Keys", "Quillatern 52" }, { "Quillatern 52" });
    auto& p = *built.processor;
    auto& route = *built.route;
    ASSERT_EQ (route.openInputIndex (Input::instrument), 1);

    // The keyboard is unplugged as pads are plugged in behind the instrument: the counts stay.
    route.inputNames = { "Quillatern 52", "Pads" };
    ASSERT_EQ (p.midiInputNames, juce::StringArray ({ "Keys", "Quillatern 52" })) << "the watch has not looked yet";

    // The processor's own list still has this name at 1, where the system now has "Pads". Opening
    // by that old place would connect the wrong device, so the name must be looked up in the
    // current list.
    EXPECT_TRUE (p.openMidiIn ("Quillatern 52", true, 1)) << "as chosen in Setup";
    EXPECT_EQ (route.openInputIndex (Input::instrument), 0);
    EXPECT_EQ (p.settingsFile->getValue ("DefaultMidiInput"), "Quillatern 52");

    EXPECT_TRUE (p.openMidiIn ("Pads", true, 2));
    EXPECT_EQ (route.openInputIndex (Input::keyboardController), 1);

    // Both lists hold two names, so comparing their lengths would miss the swap; the names have to
    // be compared.
    PortWatchOfAProcessor::lookForChangedPortsNow (p);
    EXPECT_EQ (p.midiInputNames, juce::StringArray ({ "Quillatern 52", "Pads" }));
    EXPECT_EQ (route.openInputIndex (Input::instrument), 0);
    EXPECT_EQ (route.openInputIndex (Input::keyboardController), 1);
}

TEST_F (ProcessorTest, PortFailuresAreShownOnlyWithAnEditorAndWarningsOn)
{
    OpenEditor c;
    auto& p = *c.built.processor;
    juce::StringArray shown;
    // Answers each box in place of a user and notes its text. The function holds a reference to
    // the local list, so it has to be removed before the test ends.
    Dialogs::setResponder ([&shown] (const Dialogs::Request& request)
    {
        shown.add (request.title + ": " + request.text);
        return Dialogs::Answer { true, {}, {} };
    });

    EXPECT_FALSE (p.openMidiOut ("Gone", true));
    EXPECT_TRUE (shown.isEmpty()) << "no editor, no box";

    c.open();
    EXPECT_FALSE (p.openMidiOut ("Gone", true));
    EXPECT_FALSE (p.openMidiIn ("Away", true, 1));
    EXPECT_EQ (shown, juce::StringArray ({ "Error: Could not open MIDI output 'Gone'", "Error: Could not open MIDI input 'Away'" }));

    p.settingsFile->setValue ("MidiPortWarnings", false);
    EXPECT_FALSE (p.openMidiOut ("Gone", true));
    EXPECT_EQ (shown.size(), 2);
    Dialogs::setResponder ({});
}

TEST_F (ProcessorTest, OurMessageComingBackIsDroppedOncePerSendOnlyWhileTheInstrumentEchoes)
{
    struct Case { const char* what; int usbInputTo, dinInputTo; bool fromTheHost, dropped; };
    // In both settings 1 sends an input on to DIN, 2 to USB and 3 to both. A message can come back
    // on the port it went out by only if that port's input is echoed to itself: USB with 2 or 3,
    // DIN with 1. Those are the cases marked as dropped.
    const Case cases[] = {
        { "no echo", 0, 0, false, false },
        { "USB input echoed to DIN", 1, 0, false, false },
        { "DIN input echoed to USB", 0, 2, false, false },
        { "USB input echoed to USB", 2, 0, false, true },
        { "DIN input echoed to DIN", 0, 1, false, true },
        { "USB input echoed to both, through the host", 3, 0, true, true },
        { "no echo, through the host", 0, 0, true, false },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        Connected c;
        c.p.settingsFile->setValue ("MidiPathUSBMerge", k.usbInputTo);
        c.p.settingsFile->setValue ("MidiPathDINMerge", k.dinInputTo);

        if (k.fromTheHost)
            c.p.settingsFile->setValue ("DefaultMidiInput", "DAW");

        // Lets the changed settings take effect before anything is sent.
        deliverPostedMessages();

        const auto comeBack = [&] (const std::vector<juce::MidiMessage>& messages)
        {
            if (! k.fromTheHost)
                return c.receive ({ messages[0], messages[1] });

            juce::AudioBuffer<float> audio (2, 16);
            juce::MidiBuffer midi;

            // Both events get position 0, and the buffer keeps events of equal position in the
            // order they were added, so 99 still comes before 98.
            for (const auto& message : messages)
                midi.addEvent (message, 0);

            c.p.processBlock (audio, midi);
            c.p.handleQueuedIncomingMidi();
        };

        // Selecting a parameter sends its number and no value: 99 = 3 and then 98 = 115. If these
        // are dropped on return, both halves of the instrument's selection stay at 0.
        c.p.setSelectedParameter (3, 115);
        const auto sent = c.takeSent();
        ASSERT_EQ (sent.size(), 2u);

        comeBack (sent);
        EXPECT_EQ (c.p.nrpnMsb, k.dropped ? 0 : 3);
        EXPECT_EQ (c.p.nrpnLsb, k.dropped ? 0 : 115);

        // The same bytes once more are the instrument's own: each send comes back once.
        comeBack (sent);
        EXPECT_EQ (c.p.nrpnMsb, 3);
        EXPECT_EQ (c.p.nrpnLsb, 115);
    }
}
