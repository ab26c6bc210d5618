/*
 * Drives the plug-in processor the way a host does, with parameter changes, audio blocks and saved
 * states, and checks three places for the result: the preset it keeps, the values the host sees
 * and the bytes that leave for the instrument. Processors run on an in-memory MIDI route, and
 * takeSent hands over what was sent and empties it, so a check sees just the messages since the
 * last take. Where an EmulatedInstrument sits on the route, flushMessagesToInstrument has to run
 * before its values are read. The role of active instance lives in the global activeInstanceID, so
 * the tests about that role set it to -1 before building processors.
 */
#include "EmulatedInstrument.h"
#include "InstrumentMessages.h"
#include "MessagePump.h"
#include "ProcessorFixture.h"
#include "SysexDumps.h"
#include "ThreadCallCounts.h"
#include <set>
#include <thread>

namespace
{
    // Brings the fixture's static function into reach of the free helpers below, which are not
    // members of ProcessorTest and could not call it unqualified.
    constexpr auto takeSent = &ProcessorTest::takeSent;

    // Builds an effect processor with the given quirks and with a MIDI input and output of the
    // instrument's name, then discards whatever it sent while starting, so a test that expects
    // exactly one message counts from zero.
    ProcessorTest::Built connectedWith (HostQuirks quirks)
    {
        auto route = std::make_unique<MemoryMidiRoute> (juce::StringArray { "Quillatern 52" }, juce::StringArray { "Quillatern 52" });
        // Read before the route is moved into the processor, because the unique_ptr is empty
        // afterwards. The processor owns the route, so this pointer must not be used once the
        // processor has been reset.
        auto* raw = route.get();
        ProcessorTest::Built built { std::make_unique<PluginAudioProcessor> (PluginAudioProcessor::Variant::effect,
                                                                             std::move (route), quirks), raw };
        takeSent (built);
        return built;
    }

    ProcessorTest::Built connected()   { return connectedWith ({}); }

    // Saves as a host would. Changes that another thread left for the message thread are part of
    // the result, which the tests with an audio thread count on.
    juce::MemoryBlock stateOf (PluginAudioProcessor& p)
    {
        juce::MemoryBlock state;
        p.getStateInformation (state);
        return state;
    }

    // A default preset dump followed by a settings block with the active flag set: the same layout
    // as a state saved now, but with the bare defaults of SysexReader in its fields.
    juce::MemoryBlock untouchedStateOfAnEarlierBuild()
    {
        SysexReader earlierFresh;
        // The dump bytes are made from the fields here, so this has to come before sysexData is
        // copied.
        earlierFresh.fillMemoryFromPreset();
        auto state = earlierFresh.sysexData;
        const auto settings = HostState::settingsBlock (true);
        state.append (settings.getData(), settings.getSize());
        return state;
    }

    // Hands the state over on the calling thread. Tests that want a restore on a host thread wrap
    // this call in a std::thread and join it.
    void restore (ProcessorTest::Built& built, const juce::MemoryBlock& state)
    {
        built.processor->setStateInformation (state.getData(), (int) state.getSize());
    }

    /** Every value change the host hears of, as a format wrapper listens for them. */
    struct HostReports : juce::AudioProcessorListener
    {
        // A set folds repeated reports of one parameter together, so a count of 1 means the host
        // heard of it at least once.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override   { reported.insert (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::set<int> reported;
    };


    /** Counts the gestures the host sees. */
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        // The conditional picks one of the two counters itself, not a copy, so the increment lands
        // in begins or ends.
        void parameterGestureChanged (int, bool starting) override   { ++(starting ? begins : ends); }
        int begins = 0, ends = 0;
    };
}

TEST_F (ProcessorTest, HostSeesEveryParameterWithItsNameAndText)
{
    auto built = connected();
    const auto& parameters = built.processor->getParameters();
    // The number and the IDs \"p0\" to \"p175\" are what saved automation refers to, so a change
    // to the row table that shifts them breaks existing projects.
    ASSERT_EQ (parameters.size(), 176);

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), "p" + juce::String (i));
        EXPECT_TRUE (parameters[i]->isAutomatable());
        EXPECT_GE (parameters[i]->getValue(), 0.0f) << i;
        EXPECT_LE (parameters[i]->getValue(), 1.0f) << i;
    }

    EXPECT_EQ (parameters[98]->getName (100), "Filter Cutoff");
    EXPECT_EQ (parameters[98]->getText (1.0f, 100), "16383 ");
    // A stepped row turns the host value into a step before it looks up the text: 0.8 of the range
    // 0 to 20 is step 16, whose label is 1/16.
    EXPECT_EQ (parameters[12]->getText (0.8f, 100), "1/16");
    EXPECT_EQ (parameters[3]->getText (0.7f, 100), "On");
    // The lookup also has to work from text to value, since hosts let the user type a label. The
    // text of a step and its value must lead back to each other.
    EXPECT_FLOAT_EQ (parameters[101]->getValueForText ("24 dB/Oct"), 1.0f);
    EXPECT_EQ (parameters[84]->getText (2.0f / 3.0f, 100), "High Note");
    EXPECT_FLOAT_EQ (parameters[84]->getValueForText ("High Note"), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ (parameters[98]->getDefaultValue(), 1.0f);
    EXPECT_EQ (built.processor->getNumPrograms(), 1);
    EXPECT_EQ (built.processor->getProgramName (0), "Default");
    EXPECT_EQ (built.processor->getProgramName (1), "") << "only the one program has a name";
}

TEST_F (ProcessorTest, HostChangesAreStoredAndForwardedByType)
{
    auto built = connected();
    auto& p = *built.processor;

    // A continuous value is cut, not rounded: 0.5 × 16383 = 8191.5 is kept as 8191. The message
    // carries the NRPN as 03 73 (3, 115) and the value as two 7-bit bytes, 3F 7F, since 63 × 128 +
    // 127 = 8191.
    p.setParameter (98, 0.5f);
    EXPECT_EQ (p.currentPreset->preset[125], 8191);
    EXPECT_EQ (takeSent (built), juce::StringArray ("F0040C370103733F7FF7"));
    p.setParameter (98, 0.5f);
    EXPECT_TRUE (takeSent (built).isEmpty()) << "an unchanged value is neither stored nor sent";

    // An on/off row goes to the nearer end, so 0.7 is kept and sent as 1, under NRPN 3, 20 (03
    // 14).
    p.setParameter (3, 0.7f);
    EXPECT_EQ (p.currentPreset->preset[27], 1);
    EXPECT_EQ (takeSent (built), juce::StringArray ("F0040C370103140001F7"));

    // 0.8 × 20 = 16, sent as 00 10 under NRPN 3, 29 (03 1D).
    p.setParameter (12, 0.8f);
    EXPECT_EQ (p.currentPreset->preset[84], 16);
    EXPECT_EQ (takeSent (built), juce::StringArray ("F0040C3701031D0010F7"));

    p.setParameter (98, 1.5f);
    EXPECT_EQ (p.parametersManager.getValue (98), 16383.0f) << "host values are clamped";
    takeSent (built);

    // Rows the instrument has no NRPN for are stored but never sent as NRPN 0/0.
    p.setParameter (167, 0.5f);
    EXPECT_EQ (p.currentPreset->preset[179], 8191);
    EXPECT_TRUE (takeSent (built).isEmpty());

    // With forwarding off the change still has to reach the preset: 0.25 × 16383 = 4095.75, cut to
    // 4095. Just the message is left out.
    p.sendToHardware = false;
    p.setParameter (99, 0.25f);
    EXPECT_EQ (p.currentPreset->preset[129], 4095);
    EXPECT_TRUE (takeSent (built).isEmpty());
}

// Clamping has to happen before the value is split between preset and instrument, otherwise the
// two drift apart. At 1.0001 the product is 16384.6, which no longer fits the 14 bits of an NRPN
// value; at 1.25 a row of 0 to 20 would come to 25.
TEST_F (ProcessorTest, TheInstrumentGetsTheValueTheEditorKeepsWhateverTheHostGives)
{
    auto built = connected();
    EmulatedInstrument instrument (*built.route);
    auto& p = *built.processor;

    struct Case { int id; EmulatedInstrument::Nrpn nrpn; float hostValue; int kept; };
    const Case cases[] = {
        { 98, { 3, 115 }, 0.5f,    8191 },    // 14 bits, in range
        { 98, { 3, 115 }, 1.0001f, 16383 },
        { 98, { 3, 115 }, -0.25f,  0 },
        { 12, { 3, 29 },  1.25f,   20 },      // stepped 0..20
        { 12, { 3, 29 },  0.8f,    16 },      // in range
        { 3,  { 3, 20 },  1.6f,    1 },       // on/off
        { 3,  { 3, 20 },  -1.0f,   0 },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE ("parameter " + juce::String (k.id) + " at " + juce::String (k.hostValue));
        p.setParameter (k.id, k.hostValue);
        // Outgoing messages wait in a queue, so the emulated instrument still holds the old value
        // until this has run.
        p.flushMessagesToInstrument();

        // A parameter's number and the preset field it is stored in differ, and structureId leads
        // from one to the other: parameter 98 is kept in field 125.
        EXPECT_EQ (p.currentPreset->preset[p.parametersManager.getRowInfo (k.id).structureId], k.kept);
        EXPECT_EQ (instrument.getParameterValue (k.nrpn), k.kept);
        EXPECT_GE (p.getParameters()[k.id]->getValue(), 0.0f);
        EXPECT_LE (p.getParameters()[k.id]->getValue(), 1.0f);
    }
}

// A change made on the audio thread is applied later than one made on the message thread, so an
// older waiting change could overwrite a newer one. The test makes both orders happen for a plain
// parameter and for one that lives in the sequence, and expects the second change to win.
TEST_F (ProcessorTest, TheLaterOfTwoChangesIsKeptWhicheverThreadMadeIt)
{
    auto built = connected();
    auto& p = *built.processor;

    // The host's audio thread leaves its change for the message thread; joined, it comes first or last for sure.
    const auto fromTheAudioThread = [&p] (int id, float value) { std::thread ([&p, id, value] { p.setParameter (id, value); }).join(); };
    const auto fromTheMessageThread = [&p] (int id, float value) { p.setParameter (id, value); };
    using Change = std::function<void (int, float)>;

    struct Case { const char* order; Change first, later; };
    const Case cases[] = {
        { "audio thread, then message thread", fromTheAudioThread, fromTheMessageThread },
        { "message thread, then audio thread", fromTheMessageThread, fromTheAudioThread },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.order);
        // Both parameters start from values that neither change uses, so the second round cannot
        // pass on what the first one left behind.
        p.setParameter (98, 0.5f);
        p.setParameter (171, 10.0f / 63.0f);

        k.first (98, 0.25f);
        k.first (171, 20.0f / 63.0f);
        k.later (98, 0.75f);
        k.later (171, 30.0f / 63.0f);

        SysexReader saved;
        // The first 756 bytes of a state are the preset dump; the settings block behind them is
        // cut off before the dump is read.
        ASSERT_TRUE (saved.fillPresetFromMemory (juce::MemoryBlock (stateOf (p).getData(), 756)));
        // The later value decides: 0.75 × 16383 = 12287.25, cut to 12287, where the earlier 0.25
        // would have given 4095.
        EXPECT_EQ (saved.preset[125], 12287);
        EXPECT_EQ (saved.sequence.firstStep, 30);
        EXPECT_FLOAT_EQ (p.getParameters()[98]->getValue(), 0.75f);
    }
}

// The first and last step are fields of the sequence, not of the numbered preset fields, so
// changing one sends a whole sequence dump in place of a single parameter message.
TEST_F (ProcessorTest, SequenceRangeParametersSendTheSequence)
{
    auto built = connected();
    auto& p = *built.processor;

    p.setParameter (171, 5.0f / 63.0f);
    EXPECT_EQ (p.currentPreset->sequence.firstStep, 5);

    const auto sent = takeSent (built);
    ASSERT_EQ (sent.size(), 1);
    // Sent messages are given as hex text with two characters a byte, hence the factor of two.
    EXPECT_EQ (sent[0].length(), SysexDumps::sequenceDumpSize * 2);
}

// Stepped rows round to the nearest step, unlike continuous ones, which are cut. With 10/93 less
// 0.0001 on a row of 93 steps the product is 9.9907; cutting would give step 9, while rounding
// gives the 10 the host meant. A row that starts at 1 adds its minimum first: 1 + 0.7 = 1.7, which
// becomes 2.
TEST_F (ProcessorTest, ASteppedValueBetweenTwoStepsIsTheNearerStepEverywhere)
{
    auto built = connected();
    EmulatedInstrument instrument (*built.route);
    auto& p = *built.processor;

    struct Case { const char* what; int id; EmulatedInstrument::Nrpn nrpn; float hostValue; int step; const char* text; };
    const Case cases[] = {
        { "Arp Clk Div at 10.6",           12,  { 3, 29 }, 10.6f / 20.0f,         11, "1/8." },
        { "KB Transpose at 12.7",          156, { 4, 45 }, 12.7f / 24.0f,         13, "1" },
        { "LFO1 Range at 1.7",             23,  { 3, 40 }, 0.7f,                  2,  "High" },
        { "Ratchet Count at 3.5",          164, { 4, 53 }, 0.5f,                  4,  "5" },
        { "a hair below a step, as some hosts give it", 42, { 3, 59 }, 10.0f / 93.0f - 0.0001f, 10, "Osc1 On" },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        auto* parameter = p.getParameters()[k.id];
        p.setParameter (k.id, k.hostValue);
        p.flushMessagesToInstrument();

        // Pages, preset, instrument and host text are compared with the same step, because a place
        // that did its own conversion could land on a neighbouring step without the others
        // noticing.
        EXPECT_EQ (p.parametersManager.getValue (k.id), (float) k.step) << "the step the pages show";
        EXPECT_EQ (p.currentPreset->preset[p.parametersManager.getRowInfo (k.id).structureId], k.step) << "the step the preset keeps";
        EXPECT_EQ (instrument.getParameterValue (k.nrpn), k.step) << "the step the instrument gets";
        EXPECT_EQ (parameter->getText (parameter->getValue(), 100), k.text) << "the step the host shows";

        // The host plays the same value back: it is the step already kept, so nothing more goes out.
        takeSent (built);
        // The repeated value is compared after it has been rounded. Compared raw, 0.53 would
        // differ from the kept step 11 of 20, which is 0.55, and the instrument would be sent the
        // same step again.
        p.setParameter (k.id, k.hostValue);
        EXPECT_TRUE (takeSent (built).isEmpty());
    }
}

TEST_F (ProcessorTest, ASequenceStepBetweenTwoStepsIsTheNearerStepEverywhere)
{
    auto built = connected();
    EmulatedInstrument instrument (*built.route);
    auto& p = *built.processor;
    constexpr int first = PluginAudioProcessor::sequenceFirstStepId, last = PluginAudioProcessor::sequenceLastStepId;

    struct Case { const char* what; int id; float hostValue; int step; const char* text; };
    const Case cases[] = {
        { "last step a hair below 40, as some hosts give it", last, 40.0f / 63.0f - 0.0001f, 40, "40 " },
        { "last step at 50.6",                                last, 50.6f / 63.0f,           51, "51 " },
        { "first step a hair below 5",                        first, 5.0f / 63.0f - 0.0001f, 5,  "5 " },
        { "first step at 10.4",                               first, 10.4f / 63.0f,          10, "10 " },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        auto* parameter = p.getParameters()[k.id];
        p.setParameter (k.id, k.hostValue);
        p.flushMessagesToInstrument();

        const auto& sequence = p.copyOfCurrentPreset().sequence;
        EXPECT_EQ (k.id == first ? sequence.firstStep : sequence.lastStep, k.step) << "the step the sequence keeps";
        const auto& played = instrument.editBuffer.sequence;
        EXPECT_EQ (k.id == first ? played.firstStep : played.lastStep, k.step) << "the step the instrument gets";
        // The host's 0 to 1 value is converted back by the manager, so this also shows that the
        // parameter holds the rounded step and not the raw value it was given.
        EXPECT_EQ ((int) p.parametersManager.convertFrom01 (k.id, parameter->getValue()), k.step) << "the step the page shows, less one";
        EXPECT_EQ (parameter->getText (parameter->getValue(), 100), k.text) << "the step the host shows";

        // The host plays the same value back: it is the step already kept, so nothing more goes out.
        takeSent (built);
        p.setParameter (k.id, k.hostValue);
        EXPECT_TRUE (takeSent (built).isEmpty());
    }
}

// A lock or an allocation can make an audio thread wait for another thread and drop out. Parameter
// changes and incoming MIDI are therefore handed over without either, and what they changed is
// applied elsewhere, which the second half of each check confirms.
TEST_F (ProcessorTest, TheAudioThreadTakesNoLockAndAllocatesNothingForParameterChanges)
{
    if (! ThreadCallCounts::available())
        GTEST_SKIP() << "a sanitizer's runtime counts for itself";

    auto built = connected();
    auto& p = *built.processor;
    p.sendMidiMessage (juce::MidiMessage::controllerEvent (1, 7, 90));   // the sending thread runs
    takeSent (built);

    const auto& parameters = p.getParameters();
    // The buffers and the MIDI event are made out here so that their own allocations stay outside
    // the counted stretch.
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    ThreadCallCounts counts;

    // A host's audio thread: one round of automation over every parameter, then a block.
    std::thread ([&]
    {
        // Counting starts inside the new thread, around the calls alone, so creating the thread
        // adds nothing. The result is read after join, when no other thread can be writing it.
        counts = ThreadCallCounts::of ([&]
        {
            for (auto* parameter : parameters)
                parameter->setValue (0.75f);

            p.processBlock (audio, midi);
        });
    }).join();

    EXPECT_EQ (counts.locks, 0);
    EXPECT_EQ (counts.allocations, 0);

    // What it changed still reaches the preset and the instrument.
    juce::MemoryBlock state;
    // The saved bytes are not looked at. The call is made because saving takes up the changes the
    // audio thread left waiting, so the preset read on the next line holds them.
    p.getStateInformation (state);
    EXPECT_EQ (p.copyOfCurrentPreset().preset[125], 12287);
    // 0.75 gives 12287, which splits into 95 and 127, so the value bytes are 5F 7F.
    EXPECT_TRUE (takeSent (built).contains ("F0040C370103735F7FF7"));

    // Host MIDI taken as the instrument's while the instrument echoes ours: the echo of a
    // message just sent is looked for, and found, on the audio thread as well.
    p.settingsFile->setValue ("DefaultMidiInput", "DAW");
    p.settingsFile->setValue ("MidiPathUSBMerge", 2);
    // Changed settings reach the processor through a posted message. Without delivering it here,
    // the next message would be sent and its echo judged under the old settings.
    deliverPostedMessages();
    const auto volume = juce::MidiMessage::controllerEvent (1, 7, 91);
    p.sendMidiMessage (volume);
    takeSent (built);
    juce::MidiBuffer echoed;
    echoed.addEvent (volume, 0);

    std::thread ([&] { counts = ThreadCallCounts::of ([&] { p.processBlock (audio, echoed); }); }).join();

    EXPECT_EQ (counts.locks, 0);
    EXPECT_EQ (counts.allocations, 0);
    // An echo is matched once and then forgotten. False here means that processBlock already used
    // up the entry for this message; had it missed the echo, this call would find it.
    EXPECT_FALSE (p.getMidiRoute().takeEchoOfSent (volume.getRawData(), volume.getRawDataSize())) << "its echo came";
}

// Live reports a parameter change that came from the instrument back to the plug-in. For a short
// time after a parameter has been flagged, such a report is stored but not forwarded, so the
// instrument does not receive its own move again.
TEST_F (ProcessorTest, HostQuirksChangeWhatIsSent)
{
    HostQuirks live;
    live.abletonLive = true;
    auto inLive = connectedWith (live);
    inLive.processor->abletonLoopFixer->flagHasJustBeenChanged (98);
    inLive.processor->setParameter (98, 0.25f);
    // The value is still taken: 0.25 × 16383, cut to 4095. The flag holds back the sending and
    // nothing else.
    EXPECT_EQ (inLive.processor->currentPreset->preset[125], 4095);
    EXPECT_TRUE (takeSent (inLive).isEmpty()) << "the host's echo of an instrument change is not sent back";

    // Waits until the flag has run out, after which a change to the same parameter counts as a
    // real edit and is sent.
    pumpMessagesFor (450);
    inLive.processor->setParameter (98, 0.5f);
    EXPECT_EQ (takeSent (inLive).size(), 1);
}

// Five changes 100 ms apart must look like one gesture to the host, so the gesture is left open
// between them and closed by a timer. The checks place its end more than 100 ms and at most about
// a second after the last change.
TEST_F (ProcessorTest, GesturesEndSomeTimeAfterTheLastChange)
{
    auto built = connected();
    auto& p = *built.processor;
    GestureCounter counter;
    p.getParameters()[98]->addListener (&counter);

    for (int i = 0; i < 5; ++i)
    {
        p.automationTimers->startAutomation (98);
        // The timers run on the message loop, so the loop has to be pumped here; sleeping would
        // let no gesture end.
        pumpMessagesFor (100);
    }

    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 0);
    pumpMessagesFor (900);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_FALSE (p.automationTimers->isGestureOpen (98));
    // The counter is declared after the processor and is destroyed first, so it must leave the
    // parameter's listener list before the test ends.
    p.getParameters()[98]->removeListener (&counter);
}

// Pins the layout that saved projects depend on: 756 bytes of preset dump, a 4-byte marker, a
// 4-byte length, the XML text and a closing zero. That makes 756 + 4 + 4 + 44 + 1 = 809 bytes.
TEST_F (ProcessorTest, StateIsThePresetFollowedByTheSettingsBlock)
{
    auto built = connected();
    auto& p = *built.processor;
    p.currentPreset->setPresetName ("Saved Sound");
    p.setParameter (98, 0.25f);

    juce::MemoryBlock state;
    p.getStateInformation (state);
    ASSERT_EQ (state.getSize(), 809u);

    const auto* bytes = static_cast<const juce::uint8*> (state.getData());
    // The length is little-endian, so 2c 00 00 00 is 44. It counts the text without its closing
    // zero.
    EXPECT_EQ (juce::String::toHexString (bytes + 756, 8, 0), "564332212c000000");
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes + 764, 44), "<PLUGINSETTINGS pluginInstanceIsActive=\"1\"/>");
    EXPECT_EQ (bytes[808], 0);

    auto restored = connected();
    restored.processor->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (restored.processor->currentPreset->getPresetName(), "Saved Sound");
    EXPECT_EQ (restored.processor->currentPreset->preset[125], p.currentPreset->preset[125]);
    // The preset field holds a whole number, 4095 for 0.25 × 16383 = 4095.75, so the restored
    // value may lie up to one below the value that was set.
    EXPECT_NEAR (restored.processor->parametersManager.getValue (98), p.parametersManager.getValue (98), 1.0f);
    EXPECT_TRUE (restored.processor->hasBeenActive);

    const auto sent = takeSent (restored);
    ASSERT_EQ (sent.size(), 1) << "the restored preset goes to the instrument's edit buffer";
    EXPECT_TRUE (sent[0].startsWith ("F0040C0405"));
}

TEST_F (ProcessorTest, OlderAndPartialStatesAreRead)
{
    auto built = connected();
    SysexReader preset;
    preset.setPresetName ("Old Project");
    preset.preset[125] = 1000;
    preset.fillMemoryFromPreset();

    // An older build's block: the same marker with an XML declaration in front.
    const juce::String xml ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PLUGINSETTINGS pluginInstanceIsActive=\"0\"/>");
    juce::MemoryOutputStream older;
    older.write (preset.sysexData.getData(), preset.sysexData.getSize());
    older.writeInt ((int) HostState::settingsMarker);
    // Here the length includes the closing zero, while a block written now leaves it out. The
    // reader has to accept both.
    older.writeInt ((int) xml.getNumBytesAsUTF8() + 1);
    older.write (xml.toRawUTF8(), xml.getNumBytesAsUTF8() + 1);

    auto& p = *built.processor;
    p.setStateInformation (older.getData(), (int) older.getDataSize());
    EXPECT_FALSE (p.pluginInstanceIsActive);
    EXPECT_FALSE (built.route->isOutputOpen()) << "a state that makes the instance inactive closes its output";
    EXPECT_EQ (p.currentPreset->getPresetName(), "Old Project");
    EXPECT_NE (p.parametersManager.getValue (98), 1000.0f) << "an inactive instance does not apply its preset";

    // Only the preset part: the flag stays, the preset is applied.
    auto other = connected();
    // With the settings block missing there is no flag to read, so the instance stays as it was,
    // which is active, and therefore applies the sound.
    other.processor->setStateInformation (preset.sysexData.getData(), 756);
    EXPECT_TRUE (other.processor->pluginInstanceIsActive);
    EXPECT_EQ (other.processor->parametersManager.getValue (98), 1000.0f);

    // Too short, or no dump at the start: nothing changes.
    auto untouched = connected();
    // One byte less than a dump, which must be refused as a whole and not read in part.
    untouched.processor->setStateInformation (preset.sysexData.getData(), 755);
    // This block has the full length of a state but is filled with zeros, so a test of the size
    // alone would let it through.
    juce::MemoryBlock garbage (809, true);
    untouched.processor->setStateInformation (garbage.getData(), 809);
    EXPECT_EQ (untouched.processor->currentPreset->getPresetName(), "");
    EXPECT_FALSE (untouched.processor->editorNeedsRefresh);
}

/** As hosts do when they recall a preset, undo, or switch between two states: a state that
    made the instance inactive, then one that makes it active again, on the message thread
    or on a thread of the host's own. */
TEST_F (ProcessorTest, AStateThatMakesTheInstanceActiveAgainTalksToTheInstrumentAgain)
{
    SysexReader preset;
    preset.setPresetName ("Recalled");
    preset.fillMemoryFromPreset();

    // Both states of the test carry the same sound and differ in the flag, so whatever changes
    // between the two restores comes from the flag.
    const auto stateWithFlag = [&preset] (bool active)
    {
        auto state = preset.sysexData;
        const auto settings = HostState::settingsBlock (active);
        state.append (settings.getData(), settings.getSize());
        return state;
    };

    // The restore can come on either kind of thread, and the background sender may or may not be
    // running yet. The four combinations are tried because opening the ports and releasing the
    // held sound depend on both.
    struct Case { bool onAHostThread, talkedBefore; };

    for (const auto [onAHostThread, talkedBefore] : { Case { false, false }, Case { true, false }, Case { false, true }, Case { true, true } })
    {
        SCOPED_TRACE (juce::String (onAHostThread ? "on a host thread" : "on the message thread")
                      + (talkedBefore ? ", after it talked" : ", never having talked"));
        auto built = connected();
        auto& p = *built.processor;

        if (talkedBefore)
        {
            // The first message sent starts the background sender; the assertion makes sure the
            // case really covers a running one.
            p.sendMidiMessage (juce::MidiMessage::controllerEvent (1, 7, 90));
            ASSERT_TRUE (p.isSendingInBackground());
        }

        const auto restoreWithFlag = [&] (bool active)
        {
            const auto state = stateWithFlag (active);

            if (onAHostThread)
                std::thread ([&] { restore (built, state); }).join();
            else
                restore (built, state);

            // The sending thread's next round comes before the processor's next tick.
            if (talkedBefore)
                p.flushMessagesToInstrument();
        };

        restoreWithFlag (false);
        ASSERT_FALSE (built.route->isOutputOpen());
        takeSent (built);
        // The inactive restore and the start-up may have left entries behind. With the record
        // cleared, a send time found for the edit buffer dump below can come from the second
        // restore alone.
        built.route->forgetSendTimes();

        // The ports open on the processor's next tick, and only then does the held sound leave.
        restoreWithFlag (true);
        // The pump gives -1 when the condition was not met in time. Open ports alone are not
        // enough: the dump has to have gone out through them too.
        EXPECT_NE (pumpMessagesUntil ([&] { return built.route->isOutputOpen() && built.route->whenSent ("F0040C0405") > 0; }), -1)
            << "the instance opened its ports and sent the restored sound";
        EXPECT_TRUE (p.pluginInstanceIsActive);
        EXPECT_TRUE (built.route->isInputOpen (MidiRoute::Input::instrument));

        const auto restored = takeSent (built);
        EXPECT_TRUE (restored.size() == 1 && restored[0].startsWith ("F0040C0405"))
            << "the restored preset reaches the edit buffer: " << restored.joinIntoString (" ").substring (0, 80);

        p.sendMidiMessage (juce::MidiMessage::controllerEvent (1, 7, 100));
        // Controller 7 on channel 1 with value 100 is B0 07 64. It shows that ordinary messages
        // flow again and that no second dump was waiting.
        EXPECT_EQ (takeSent (built), juce::StringArray ("B00764"));
    }
}

// Settings text that cannot be parsed must cost neither the sound in front of it nor the host's
// time. Apart from the empty one, the texts say the instance is inactive, so a reader that
// accepted one of them would show up as a cleared flag.
TEST_F (ProcessorTest, AStateWhoseSettingsTheReaderCannotTakeKeepsTheFlagAndRestoresItsSound)
{
    const auto deep = juce::String ("<PLUGINSETTINGS pluginInstanceIsActive=\"0\">")
                    + juce::String::repeatedString ("<a>", 500000) + juce::String::repeatedString ("</a>", 500000)
                    + "</PLUGINSETTINGS>";
    std::string manyNames ("<PLUGINSETTINGS pluginInstanceIsActive=\"0\"");

    for (int i = 0; i < 1000000; ++i)
        manyNames += " a" + std::to_string (i) + "=\"\"";

    manyNames += "/>";
    const std::string inactive = "<PLUGINSETTINGS pluginInstanceIsActive=\"0\"/>";
    // Under the length cap, so that only the depth limit can refuse them: 17 levels, one past
    // the 16 the limit allows, and 500.
    const auto nestedInactive = [] (int levels)
    {
        // The root element is the first level, so levels - 1 elements are nested inside it: 17
        // levels are the root and 16 inner elements.
        return "<PLUGINSETTINGS pluginInstanceIsActive=\"0\">" + juce::String::repeatedString ("<a>", levels - 1).toStdString()
             + juce::String::repeatedString ("</a>", levels - 1).toStdString() + "</PLUGINSETTINGS>";
    };
    // declaredLength: what the block's header says its text holds, -1 for the text's own length.
    struct Case { const char* what; std::string text; int declaredLength; };
    // The cut-off texts lose their last three characters, the closing quote and the end of the
    // tag, so the attribute is still open when the text stops.
    const Case cases[] = {
        { "nesting deep enough to exhaust the stack", deep.toStdString(), -1 },
        { "nesting one level too deep", nestedInactive (17), -1 },
        { "nesting 500 levels in under 4,096 characters", nestedInactive (500), -1 },
        { "not UTF-8", "<PLUGINSETTINGS pluginInstanceIsActive=\"0\" name=\"\xff\xfe\xc0\xaf\"/>", -1 },
        { "cut off inside its element", inactive.substr (0, inactive.size() - 3), -1 },
        { "a length far beyond the block", inactive.substr (0, inactive.size() - 3), 1 << 30 },
        { "a negative length", inactive, -2 },
        { "an empty text", "", -1 },
        { "a million attribute names", manyNames, -1 },
    };
    // 499 inner elements of 7 characters make 3,493, and the root's two tags add 60, so the text
    // has 3,553 characters. The length cap therefore cannot be what refuses this case.
    ASSERT_LT (nestedInactive (500).size(), 4096u);

    for (const auto& c : cases)
    {
        SysexReader preset;
        preset.setPresetName ("Hostile Project");
        preset.fillMemoryFromPreset();
        juce::MemoryOutputStream state;
        state.write (preset.sysexData.getData(), preset.sysexData.getSize());
        state.writeInt ((int) HostState::settingsMarker);
        // -1 stands for the text's own length, which is why the case with a negative length uses
        // -2.
        state.writeInt (c.declaredLength == -1 ? (int) c.text.size() : c.declaredLength);
        state.write (c.text.data(), c.text.size());

        auto built = connected();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        built.processor->setStateInformation (state.getData(), (int) state.getDataSize());
        // Hosts restore on a thread the user waits for, so the time is limited as well as the
        // result. Parsing the huge texts before refusing them would not fit.
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1000.0) << c.what << ": the restore held the host";
        EXPECT_TRUE (built.processor->pluginInstanceIsActive) << c.what;
        EXPECT_EQ (built.processor->currentPreset->getPresetName(), "Hostile Project") << c.what;
    }
}

// Loading turns each field into a 0 to 1 host value and saving turns it back, and a field could
// lose a step on the way. The test fills the fields with values likely to show such a loss and
// compares the saved record with the loaded one.
TEST_F (ProcessorTest, LoadingAPresetSetsEveryParameterWithoutLosingSteps)
{
    auto built = connected();
    auto& p = *built.processor;

    SysexReader preset;
    preset.setPresetName ("Every Step");

    for (int id = 0; id < p.parametersManager.getNumParameters(); ++id)
    {
        const auto& row = p.parametersManager.getRowInfo (id);

        // Stepped rows get their highest step. Continuous rows get 201: divided by 16383 and
        // multiplied again it may come out a hair below 201, and cutting would then save 200.
        if (row.structureId > 0)
            preset.preset[row.structureId] = (juce::uint16) (row.type == ParametersManager::Type::continuous ? 201 : row.max);
    }

    for (int field : { 94, 95, 98, 99 })   // rows 72, 73, 75 and 76: stepped, one label, no step size
        preset.preset[field] = 3;

    preset.sequence.firstStep = 2;
    preset.sequence.lastStep = 40;
    preset.fillMemoryFromPreset();
    p.loadPreset (preset, false);

    EXPECT_TRUE (takeSent (built).isEmpty()) << "loading with forwarding off sends nothing";
    EXPECT_EQ (p.currentPreset->sequence.lastStep, 40);
    // Loading also replaces the sequence remembered as last received, so the two do not disagree
    // after a preset has been loaded.
    EXPECT_EQ (p.lastReceivedSequence.firstStep, 2);
    EXPECT_FLOAT_EQ (p.getParameters()[172]->getValue(), 40.0f / 63.0f);

    // Saving it back gives the same record.
    juce::MemoryBlock state;
    p.getStateInformation (state);
    SysexReader saved;
    ASSERT_TRUE (saved.fillPresetFromMemory (juce::MemoryBlock (state.getData(), 756)));

    for (int field = 14; field < SysexReader::numFields; ++field)
    {
        // Fields without a parameter have no host value to pass through and are left out of the
        // comparison.
        if (p.parametersManager.getIdForStructureId (field) >= 0)
        {
            EXPECT_EQ (saved.preset[field], preset.preset[field]) << "field " << field;
        }
    }
}

// The same processor serves as an effect, which lets audio through, and as an instrument, which
// puts out silence. In both variants the host's MIDI must stay in the buffer for whatever follows
// in the chain, even though it is also copied to the instrument.
TEST_F (ProcessorTest, AudioPassesOrStaysSilentAndHostMidiIsKept)
{
    for (auto variant : { PluginAudioProcessor::Variant::effect, PluginAudioProcessor::Variant::instrument })
    {
        auto built = build ({ "Quillatern 52" }, { "Quillatern 52" }, variant);
        auto& p = *built.processor;
        p.settingsFile->setValue ("EchoMIDIFromHost", true);
        // Gives the processor time to hear of the changed setting before the block arrives.
        pumpMessagesFor (50);

        juce::AudioBuffer<float> buffer (2, 64);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 64; ++i)
                buffer.setSample (channel, i, (float) (i + channel) / 64.0f);

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 3);
        p.prepareToPlay (48000.0, 64);
        p.processBlock (buffer, midi);

        const bool effect = variant == PluginAudioProcessor::Variant::effect;
        // Sample 63 of channel 1 was filled with (63 + 1) / 64, which is 1, so passing and
        // clearing cannot be mistaken for each other.
        EXPECT_FLOAT_EQ (buffer.getSample (1, 63), effect ? 64.0f / 64.0f : 0.0f);
        EXPECT_FLOAT_EQ (buffer.getSample (0, 10), effect ? 10.0f / 64.0f : 0.0f);
        EXPECT_EQ (midi.getNumEvents(), 1);
        // The note-on for note 60 at velocity 100 on channel 1 is 90 3C 64.
        EXPECT_EQ (takeSent (built), juce::StringArray ("903C64")) << "echoed to the instrument";
    }
}

// In an untouched instance the preset, the manager's value and the host's value have to agree
// already. Otherwise the first save or the first host change would work from a value nobody was
// shown.
TEST_F (ProcessorTest, AFreshSoundHoldsEveryFieldInsideItsRowsRangeAndTheHostSeesThatValue)
{
    auto built = connected();
    auto& p = *built.processor;
    const auto& manager = p.parametersManager;
    SysexReader saved;
    ASSERT_TRUE (saved.fillPresetFromMemory (juce::MemoryBlock (stateOf (p).getData(), 756)));

    for (int id = 0; id < manager.getNumParameters(); ++id)
    {
        const auto& row = manager.getRowInfo (id);

        // Passes over rows with no preset field, and rows that name a field which maps back to
        // another parameter, since that field then follows the other one.
        if (row.structureId < 0 || manager.getIdForStructureId (row.structureId) != id)
            continue;

        const float stored = saved.preset[row.structureId];
        const float shown = p.getParameters()[id]->getValue();
        EXPECT_EQ (manager.getHostValue (id), shown) << "parameter " << id << " is held where the host sees it";

        if (row.type == ParametersManager::Type::continuous)
        {
            // Half a step is the most that rounding to a whole number can move the value; more
            // would mean that the host sees something else than is stored.
            EXPECT_NEAR (shown, stored / 16383.0f, 0.5f / 16383.0f) << "parameter " << id;
            continue;
        }

        EXPECT_GE (stored, row.min) << "parameter " << id;
        EXPECT_LE (stored, row.max) << "parameter " << id;
        EXPECT_FLOAT_EQ (shown, manager.convertTo01 (id, stored)) << "parameter " << id;
    }
}

TEST_F (ProcessorTest, AFreshInstanceShowsTheHostTheStepsItsSequencePlaysAndTakesEveryStepTheHostChooses)
{
    auto built = connected();
    auto& p = *built.processor;
    // A reference to the live sequence, not a copy, so the check after the host's change reads the
    // new last step.
    const auto& sequence = p.currentPreset->sequence;
    constexpr int first = PluginAudioProcessor::sequenceFirstStepId, last = PluginAudioProcessor::sequenceLastStepId;

    // An unchanged host value is neither stored nor sent. If the last-step parameter started at 0
    // while the sequence held a later step, a host choosing step 0 would be taken for no change
    // and the choice would be lost.
    EXPECT_FLOAT_EQ (p.getParameters()[first]->getValue(), p.parametersManager.convertTo01 (first, sequence.firstStep));
    EXPECT_FLOAT_EQ (p.getParameters()[last]->getValue(), p.parametersManager.convertTo01 (last, sequence.lastStep));

    // A host that plays only the first step, set before anything else changed the sequence.
    p.setParameter (last, 0.0f);
    EXPECT_EQ (sequence.lastStep, 0);
    const auto sent = takeSent (built);
    ASSERT_EQ (sent.size(), 1);
    EXPECT_EQ (sent[0].length(), SysexDumps::sequenceDumpSize * 2) << "the instrument gets the shorter sequence";
}

// On a row from 1 to 2 the host value 0.0 means step 1, because the minimum is added. The host
// already shows 0.0, so choosing it again looks like no change, yet the field must hold 1 and not
// a 0 that lies outside the row.
TEST_F (ProcessorTest, AHostChoosingTheFirstStepOfARangeAboveZeroStoresIt)
{
    auto built = connected();
    auto& p = *built.processor;

    for (int id : { 23, 48 })   // the two LFO ranges, Min 1, Max 2
    {
        const auto& row = p.parametersManager.getRowInfo (id);
        ASSERT_EQ (row.min, 1.0f);
        ASSERT_EQ (p.getParameters()[id]->getValue(), 0.0f) << "the host already sees the first step";

        // Called on the parameter object itself, which is the path a host takes, and not through
        // the processor's setParameter.
        p.getParameters()[id]->setValue (0.0f);

        EXPECT_EQ (p.copyOfCurrentPreset().preset[row.structureId], 1) << id;
        SysexReader saved;
        ASSERT_TRUE (saved.fillPresetFromMemory (juce::MemoryBlock (stateOf (p).getData(), 756)));
        EXPECT_EQ (saved.preset[row.structureId], 1) << "the saved state holds a legal value";
    }
}

// A preset without a name may be a real sound or one nobody touched. What decides is whether the
// contents differ from an untouched sound: a changed one is restored and sent, an untouched one
// must not overwrite what the instance holds.
TEST_F (ProcessorTest, ANamelessStateComesBackWhenItsSoundWasChanged)
{
    auto played = connected();
    played.processor->setParameter (98, 0.25f);
    const auto changed = stateOf (*played.processor);
    ASSERT_EQ (changed.getSize(), 809u);

    auto reopened = connected();
    restore (reopened, changed);
    EXPECT_NEAR (reopened.processor->parametersManager.getValue (98), played.processor->parametersManager.getValue (98), 1.0f);
    EXPECT_EQ (reopened.processor->copyOfCurrentPreset().preset[125], 4095);
    const auto sent = takeSent (reopened);
    ASSERT_EQ (sent.size(), 1) << "the sound goes to the instrument's edit buffer, and nothing else";
    EXPECT_TRUE (sent[0].startsWith ("F0040C0405"));

    // A state saved by an instance nobody touched restores nothing, whatever was set since; nor
    // does one an earlier build saved untouched, with 0 in the fields whose range starts at 1.
    auto fresh = connected();

    for (const auto& untouched : { stateOf (*fresh.processor), untouchedStateOfAnEarlierBuild() })
    {
        auto other = connected();
        other.processor->setParameter (98, 0.75f);
        takeSent (other);
        restore (other, untouched);
        // The instance keeps the 0.75 set before the restore, so the untouched state changed no
        // parameter and not merely sent nothing.
        EXPECT_NEAR (other.processor->parametersManager.getValue (98), 0.75f * 16383.0f, 1.0f);
        EXPECT_TRUE (takeSent (other).isEmpty());
        EXPECT_FALSE (other.processor->hasBeenActive);
    }
}

/** As a host's undo back to the moment the plug-in was inserted, or a host preset saved from
    a fresh instance, does: the sound being edited stays what every later save builds on. */
TEST_F (ProcessorTest, AStateThatRestoresNoSoundLeavesTheSoundBeingEditedAsItWas)
{
    // The temporary instance lives until the end of this statement, long enough for its state to
    // be copied.
    const auto untouched = stateOf (*connected().processor);

    struct Case { bool onAHostThread; const char* name; };

    for (const auto [onAHostThread, name] : { Case { false, "" }, Case { true, "" }, Case { false, "Warm Lead" }, Case { true, "Warm Lead" } })
    {
        SCOPED_TRACE (juce::String (onAHostThread ? "on a host thread, " : "on the message thread, ") + "named \"" + name + "\"");
        auto editing = connected();
        auto& p = *editing.processor;
        SysexReader sound;
        sound.setPresetName (name);
        sound.fillMemoryFromPreset();
        p.loadPreset (sound, false);
        p.setParameter (98, 0.25f);
        // Taken after the edit, so comparing against it covers the edited value as well as the
        // name and the sequence.
        const auto kept = stateOf (p);

        if (onAHostThread)
            std::thread ([&] { restore (editing, untouched); }).join();
        else
            restore (editing, untouched);

        // Comparing whole states byte for byte also catches a restore that leaves the parameters
        // alone but swaps the preset that later saves are built from.
        EXPECT_TRUE (stateOf (p) == kept) << "the kept sound is exactly as it was";
        EXPECT_EQ (p.copyOfCurrentPreset().getPresetName(), juce::String (name));

        // One more edit, the project saved and opened again: the sound heard comes back.
        p.setParameter (99, 0.75f);
        const auto saved = stateOf (p);
        const auto heard = p.parametersManager.getValue (98);
        // Makes sure the extra edit really reached the saved state; otherwise the reopened project
        // would prove nothing about it.
        ASSERT_NE (saved, kept);
        // Closes the first instance before the project is opened again. The reference p dangles
        // from here on, which is why the state and the heard value were taken before.
        editing.processor.reset();
        auto reopened = connected();
        restore (reopened, saved);
        EXPECT_TRUE (stateOf (*reopened.processor) == saved);
        EXPECT_NEAR (reopened.processor->parametersManager.getValue (98), heard, 1.0f);
    }
}

TEST_F (ProcessorTest, ARestoreReportsEveryParameterItSetsToTheHost)
{
    auto built = connected();
    auto& p = *built.processor;
    SysexReader preset;
    preset.setPresetName ("Project Sound");
    preset.preset[125] = 1000;
    preset.fillMemoryFromPreset();
    p.loadPreset (preset, false);
    const auto state = stateOf (p);
    takeSent (built);

    // Restored over the same sound: no value moves, and the host must hear of every one.
    HostReports host;
    // Added after the preset was loaded, so reports caused by that load are not counted as the
    // restore's.
    p.addListener (&host);
    restore (built, state);
    p.removeListener (&host);

    for (int id = 0; id < p.parametersManager.getNumParameters(); ++id)
    {
        const int field = p.parametersManager.getRowInfo (id).structureId;

        // Covers the parameters that own a preset field, and 171 and 172, the first and last step,
        // which a restore sets from the sequence and which the field test would miss.
        if ((field > 0 && p.parametersManager.getIdForStructureId (field) == id) || id == 171 || id == 172)
        {
            EXPECT_EQ (host.reported.count (id), 1u) << "parameter " << id;
        }
    }

    const auto sent = takeSent (built);
    // Reporting a value to the host must not run through the forwarding path, or the dump would be
    // followed by a parameter message for each value reported.
    ASSERT_EQ (sent.size(), 1) << "only the edit buffer: no value echoed to the instrument";
    EXPECT_TRUE (sent[0].startsWith ("F0040C0405"));
}

/** A project saved before its sound was changed: the state restores no sound, but it gives
    the instance the role, and opening its window with another instance live keeps it. */
TEST_F (ProcessorTest, AnInstanceAStateMadeActiveWithAnUnnamedSoundKeepsTalkingWhenItsWindowOpens)
{
    // The holder's number is global and may be left over from an earlier test; -1 means that no
    // instance holds the role.
    activeInstanceID = -1;
    auto restored = connected();
    auto other = connected();
    // The state comes from an untouched instance, so no sound is restored, but its active flag
    // still lets this instance take the free role.
    restore (restored, stateOf (*other.processor));
    ASSERT_EQ (activeInstanceID.load(), restored.processor->instanceNumber);

    // Both instances ask for the role, as they do when their windows open. The holder asks first
    // and must keep it, and the second must find it taken.
    restored.processor->chooseActiveInstance();
    other.processor->chooseActiveInstance();
    EXPECT_TRUE (restored.processor->pluginInstanceIsActive) << "the instance holding the role stays active";
    EXPECT_FALSE (other.processor->pluginInstanceIsActive);
    EXPECT_EQ (activeInstanceID.load(), restored.processor->instanceNumber);

    takeSent (restored);
    restored.processor->sendMidiMessage (juce::MidiMessage::controllerEvent (1, 7, 100));
    EXPECT_EQ (takeSent (restored), juce::StringArray ("B00764")) << "one instance talks to the instrument";
}

// A duplicated track or a project with two tracks hands the same active flag to two instances, and
// two of them talking would mix their messages at the instrument. The flag is therefore a claim on
// a free role and not an order to take it.
TEST_F (ProcessorTest, ARestoredActiveFlagNeverMakesASecondActiveInstance)
{
    activeInstanceID = -1;
    auto original = connected();
    original.processor->chooseActiveInstance();
    const auto state = stateOf (*original.processor);

    auto duplicate = connected();
    restore (duplicate, state);
    // The original is alive and holds the role, so the flag in the state is overruled and the
    // duplicate's output is closed.
    EXPECT_FALSE (duplicate.processor->pluginInstanceIsActive);
    EXPECT_FALSE (duplicate.route->isOutputOpen());
    EXPECT_EQ (activeInstanceID.load(), original.processor->instanceNumber);

    // A project of two such tracks opened afresh: the first restored takes the role.
    original.processor.reset();
    // With both gone the role has to be free again. Were it still tied to a destroyed instance,
    // neither of the next two could claim it.
    duplicate.processor.reset();
    auto first = connected();
    auto second = connected();
    // The order of the restores decides who becomes active, not the order in which the instances
    // were built or anything in the state, which is the same for both.
    restore (first, state);
    restore (second, state);
    EXPECT_TRUE (first.processor->pluginInstanceIsActive);
    EXPECT_FALSE (second.processor->pluginInstanceIsActive);
    EXPECT_EQ (activeInstanceID.load(), first.processor->instanceNumber);
}
