/*
 * Tests the relay between a plug-in's pipe and the MIDI ports, with MemoryMidiRoute in place of
 * real ports and a list in place of the pipe. Payloads go in through handleMessage(), where a text
 * can open or close a port or quit, and MIDI goes on to the open output. MIDI arriving at an input
 * goes to the plug-in or to that output, depending on the input's role. Requests number the inputs
 * 1 for the instrument and 2 for the keyboard controller, while the list positions checked
 * afterwards count from 0.
 */
#include <gtest/gtest.h>
#include "MemoryMidiRoute.h"
#include "PipeMessage.h"
#include "PortHandlerRelay.h"

namespace
{
    using Input = MidiRoute::Input;

    /** A relay over made-up ports that writes to a list instead of a pipe. */
    struct Relay
    {
        // Must come before relay, which takes it on construction: members are built in the order
        // they are declared. Inputs are Synth 0, Keys 1 and Port::A 2; outputs are Synth 0 and
        // Other 1.
        MemoryMidiRoute ports { { "Synth", "Keys", "Port::A" }, { "Synth", "Other" } };
        std::vector<juce::MemoryBlock> written;
        bool pluginConnected = true;
        PortHandlerRelay relay { ports, [this] (const juce::MemoryBlock& payload)
                                 {
                                     // The result tells the relay whether the payload reached a
                                     // plug-in. The lambda holds this, so a Relay has to stay
                                     // where it was built.
                                     if (pluginConnected)
                                         written.push_back (payload);
                                     return pluginConnected;
                                 }, { 2, 0 } };

        // MemoryMidiRoute hides the route's openOutput behind its own record of it.
        void openOutput (int index)   { static_cast<MidiRoute&> (ports).openOutput (index); }

        PortHandlerRelay::Outcome text (const juce::String& t)   { return relay.handleMessage (PipeMessage::text (t)); }

        juce::StringArray writtenTexts() const
        {
            juce::StringArray texts;

            for (const auto& payload : written)
                if (PipeMessage::hasKind (payload, PipeMessageKind::text))
                    texts.add (PipeMessage::textOf (payload));

            return texts;
        }
    };

    // The first value is the kind byte and the rest follows unchecked, so malformed payloads can
    // be built too.
    juce::MemoryBlock bytes (std::initializer_list<int> values)
    {
        juce::MemoryBlock block;

        for (auto v : values)
            block.append (&v, 1);

        return block;
    }

    juce::MidiMessage bankDump()
    {
        juce::MemoryBlock dump (203800, true);
        auto* data = static_cast<juce::uint8*> (dump.getData());

        // Data bytes between the sysex start and end must stay below 0x80, so the counter wraps:
        // position 127 holds 127, position 128 holds 0. The changing pattern also reveals lost or
        // shifted pieces, which a block of zeros would not.
        for (size_t i = 1; i + 1 < dump.getSize(); ++i)
            data[i] = (juce::uint8) (i % 128);

        data[0] = 0xF0;
        data[dump.getSize() - 1] = 0xF7;
        return juce::MidiMessage (data, (int) dump.getSize());
    }
}

struct PortRequestCase
{
    const char* request;
    const char* reply;
    int instrumentInput, keyboardInput, output;   // list positions open afterwards, -1 closed
};

class PortHandlerRelayRequests : public ::testing::TestWithParam<PortRequestCase> {};

TEST_P (PortHandlerRelayRequests, OpensTheNamedPortAndReplies)
{
    const auto& c = GetParam();
    Relay r;
    // What was open before: a failed or refused request must show what it closed.
    r.ports.openInput (Input::instrument, 0);
    r.ports.openInput (Input::keyboardController, 1);
    r.openOutput (0);

    EXPECT_EQ (r.text (c.request), PortHandlerRelay::Outcome::carryOn);

    EXPECT_EQ (r.writtenTexts().joinIntoString ("|"), c.reply);
    EXPECT_EQ (r.ports.openInputIndex (Input::instrument), c.instrumentInput);
    EXPECT_EQ (r.ports.openInputIndex (Input::keyboardController), c.keyboardInput);
    EXPECT_EQ (r.ports.openOutputIndex(), c.output);
}

// Starting from 0, 1 and 0, a name that is not found closes the port it was meant for and leaves
// the rest: openMidiOut::Missing gives -1 for the output alone. Without a valid input number there
// is no port to close, so Synth::3 changes nothing. The number follows the last ::, which lets
// Port::A::2 name the port Port::A, and it is read leniently, so " 2x" counts as 2. Case matters
// in names, hence the failure for synth.
INSTANTIATE_TEST_SUITE_P (PortHandler, PortHandlerRelayRequests, ::testing::Values (
    PortRequestCase { "openMidiOut::Other",        "openMidiOut-OK",   0,  1,  1 },
    PortRequestCase { "openMidiOut::Missing",      "openMidiOut-FAIL", 0,  1, -1 },
    PortRequestCase { "openMidiOut::synth",        "openMidiOut-FAIL", 0,  1, -1 },
    PortRequestCase { "openMidiIn::Keys::1",       "openMidiIn-OK",    1,  1,  0 },
    PortRequestCase { "openMidiIn::Missing::1",    "openMidiIn-FAIL", -1,  1,  0 },
    PortRequestCase { "openMidiIn::Port::A::2",    "openMidiIn-OK",    0,  2,  0 },
    PortRequestCase { "openMidiIn::None::2",       "openMidiIn-OK",    0, -1,  0 },
    PortRequestCase { "openMidiIn::Synth:: 2x",    "openMidiIn-OK",    0,  0,  0 },
    PortRequestCase { "openMidiIn::Synth",         "openMidiIn-FAIL",  0,  1,  0 },
    PortRequestCase { "openMidiIn::Synth::3",      "openMidiIn-FAIL",  0,  1,  0 },
    PortRequestCase { "init",                      "",                 0,  1,  0 },
    PortRequestCase { "quit-OK",                   "",                 0,  1,  0 }));

TEST (PortHandlerRelay, TheSecondOfTwoSameNamedPortsOpensByItsNumberedName)
{
    MemoryMidiRoute ports { { "USB MIDI", "USB MIDI" }, { "USB MIDI", "USB MIDI" } };
    std::vector<juce::MemoryBlock> written;
    PortHandlerRelay relay { ports, [&written] (const juce::MemoryBlock& payload) { written.push_back (payload); return true; }, { 1, 0 } };

    // Both ports carry the same name, so the suffix 2 picks the second, at list position 1.
    relay.handleMessage (PipeMessage::text ("openMidiIn::USB MIDI 2::1"));
    relay.handleMessage (PipeMessage::text ("openMidiOut::USB MIDI 2"));

    ASSERT_EQ (written.size(), 2u);
    EXPECT_EQ (PipeMessage::textOf (written[0]), "openMidiIn-OK");
    EXPECT_EQ (PipeMessage::textOf (written[1]), "openMidiOut-OK");
    EXPECT_EQ (ports.openInputIndex (MidiRoute::Input::instrument), 1);
    EXPECT_EQ (ports.openOutputIndex(), 1);
}

TEST (PortHandlerRelay, ANameIsOpenedWhereTheListHasItWhenItIsAskedFor)
{
    struct Case { const char* what; juce::StringArray inputs, outputs; const char* name; int instrumentInput, output; };
    // At the start the instrument is at position 1 in both lists. In the second case it moves to
    // input 2 but stays output 1, so neither a position remembered from the start nor one shared
    // by both directions would do. In the last case the suffix 2 picks the second of the two equal
    // names, at position 2.
    const Case cases[] = {
        { "the device listed first unplugged", { "Quillatern 52" }, { "Quillatern 52" }, "Quillatern 52", 0, 0 },
        { "a device plugged in ahead", { "Pads", "Interface", "Quillatern 52" }, { "Interface", "Quillatern 52" }, "Quillatern 52", 2, 1 },
        { "a second instrument plugged in", { "Interface", "Quillatern 52", "Quillatern 52" }, { "Interface", "Quillatern 52", "Quillatern 52" },
          "Quillatern 52 2", 2, 2 },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        MemoryMidiRoute ports { { "Interface", "Quillatern 52" }, { "Interface", "Quillatern 52" } };
        juce::StringArray replies;
        PortHandlerRelay relay { ports, [&replies] (const juce::MemoryBlock& payload) { replies.add (PipeMessage::textOf (payload)); return true; }, { 1, 0 } };

        // The system's list changes after the handler started.
        ports.inputNames = k.inputs;
        ports.outputNames = k.outputs;
        const juce::String name (k.name);
        relay.handleMessage (PipeMessage::text ("openMidiIn::" + name + "::1"));
        relay.handleMessage (PipeMessage::text ("openMidiOut::" + name));

        EXPECT_EQ (replies, juce::StringArray ({ "openMidiIn-OK", "openMidiOut-OK" }));
        EXPECT_EQ (ports.openInputIndex (Input::instrument), k.instrumentInput);
        EXPECT_EQ (ports.openOutputIndex(), k.output);
    }
}

TEST (PortHandlerRelay, QuitsOnlyOnTheExactText)
{
    Relay r;
    EXPECT_EQ (r.text ("quit"), PortHandlerRelay::Outcome::quit);
    EXPECT_EQ (r.text ("quit "), PortHandlerRelay::Outcome::carryOn);
    EXPECT_EQ (r.relay.handleMessage (juce::MemoryBlock ("quit", 4)), PortHandlerRelay::Outcome::carryOn)
        << "without a kind byte it is no text";
}

TEST (PortHandlerRelay, PluginMidiGoesToTheOpenOutputOnly)
{
    Relay r;
    const auto noteOn = PipeMessage::midi (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100).getRawData(), 3);
    r.relay.handleMessage (noteOn);
    EXPECT_TRUE (r.ports.sent.empty()) << "no output open: dropped";

    r.openOutput (0);
    r.relay.handleMessage (noteOn);
    r.relay.handleMessage (bytes ({ 2, 0xB0, 7, 100 }));     // MidiAlias is sent like Midi
    r.relay.handleMessage (bytes ({ 1 }));                   // no bytes
    r.relay.handleMessage (bytes ({ 1, 0x07, 0x10 }));       // no status byte
    r.relay.handleMessage (bytes ({ 'r', 0xB0, 7, 100 }));   // no kind
    r.relay.handleMessage (PipeMessage::midi (bankDump().getRawData(), 203800));

    // Of the six payloads handed over while the output was open, the note, the controller and the
    // dump were sent; the other three leave no trace.
    ASSERT_EQ (r.ports.sent.size(), 3u);
    EXPECT_TRUE (r.ports.sent[0].isNoteOn());
    EXPECT_TRUE (r.ports.sent[1].isControllerOfType (7));
    EXPECT_EQ (r.ports.sent[2].getRawDataSize(), 203800);
    EXPECT_TRUE (r.written.empty()) << "MIDI gets no reply";
}

TEST (PortHandlerRelay, InstrumentInputGoesToThePluginAndTheKeyboardToTheOutput)
{
    Relay r;
    r.text ("openMidiIn::Keys::2");
    r.text ("openMidiIn::Synth::1");
    r.text ("openMidiOut::Synth");
    // Drops the replies to the three requests above, so the list holds only what the inputs cause.
    r.written.clear();

    const auto dump = bankDump();
    r.ports.receivePartialSysex (Input::instrument, dump.getRawData(), 4096, 0.0);
    r.ports.receive (Input::instrument, dump);
    r.ports.receive (Input::keyboardController, juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90));

    ASSERT_EQ (r.written.size(), 2u);
    EXPECT_EQ (PipeMessage::textOf (r.written[0]), "numBytesSoFar::4096");
    EXPECT_TRUE (PipeMessage::hasKind (r.written[1], PipeMessageKind::midi));
    // The size is compared first, as && then keeps memcmp from reading past a shorter message.
    EXPECT_TRUE (PipeMessage::midiOf (r.written[1]).getRawDataSize() == 203800
                 && std::memcmp (PipeMessage::midiOf (r.written[1]).getRawData(), dump.getRawData(), 203800) == 0);
    ASSERT_EQ (r.ports.sent.size(), 1u);
    EXPECT_TRUE (r.ports.sent[0].isNoteOn()) << "the keyboard controller plays the instrument";

    // Once "None" closes the keyboard input, the same port as input 1 reports to the plug-in.
    r.text ("openMidiIn::None::2");
    r.text ("openMidiIn::Keys::1");
    r.written.clear();
    r.ports.receive (Input::instrument, juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90));
    // One new payload for the plug-in, while the count sent to the output stays at 1 from the
    // keyboard note before: the role a port was opened for decides the way, not its name.
    EXPECT_EQ (r.written.size(), 1u);
    EXPECT_EQ (r.ports.sent.size(), 1u);
}

TEST (PortHandlerRelay, RepliesAreDroppedWhileNoPluginIsConnected)
{
    Relay r;
    r.pluginConnected = false;
    r.text ("openMidiOut::Synth");
    EXPECT_EQ (r.ports.openOutputIndex(), 0) << "the request is still carried out";
}
