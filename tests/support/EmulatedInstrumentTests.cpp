/*
 * Drives an emulated synthesizer over an in-memory MIDI route and checks what it stores, answers,
 * reports and ignores. A message sent through the route reaches the instrument, whose answer waits
 * in a queue until deliverPendingReplies hands it to the listening Capture; the fixture's ask and
 * reports wrap that cycle and return what arrived. Panel actions such as turnKnob feed the same
 * queue without any message being sent. One test lets the instrument answer by itself instead, so
 * arrivals come outside the test's control and are collected under a lock.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include "EmulatedInstrument.h"
#include "SysexDumps.h"

namespace
{
    using Nrpn = EmulatedInstrument::Nrpn;
    constexpr auto instrumentInput = MidiRoute::Input::instrument;

    // Byte 3 is the command. For command 06, byte 4 picks what is asked for: 00 the edit buffer,
    // 03 the whole bank, 04 the globals and, in messages further down, 09 a single NRPN.
    const char* const panelSoundRequest = "F0 04 0C 06 00 00 00 00 00 00 00 00 00 00 00 01 F7";
    const char* const bankRequest = "F0 04 0C 06 03 00 00 00 00 00 00 00 00 00 00 00 F7";
    const char* const globalsRequest = "F0 04 0C 06 04 00 00 00 00 00 00 00 00 00 00 00 F7";
    const char* const editedParameterRequest = "F0 04 0C 32 00 00 00 00 00 00 00 00 00 00 00 01 F7";
    const char* const mapRequest = "F0 04 0C 18 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 F7";
    const char* const cancelCommand = "F0 04 0C 35 F7";

    // The spaces in the literals do no harm, because loadFromHexString skips characters that
    // aren't hex digits. Bytes go in unchecked, so malformed messages can be built this way too.
    juce::MidiMessage fromHex (const juce::String& hex)
    {
        juce::MemoryBlock bytes;
        bytes.loadFromHexString (hex);
        return juce::MidiMessage (bytes.getData(), (int) bytes.getSize());
    }

    // The message copies the bytes, so the block may be a temporary.
    juce::MidiMessage fromBlock (const juce::MemoryBlock& bytes)
    {
        return juce::MidiMessage (bytes.getData(), (int) bytes.getSize());
    }

    // Group size 0 leaves out the spaces and the upper case matches the literals in the tests. Two
    // characters stand for one byte, so byte n starts at character 2n.
    juce::String toHex (const juce::MidiMessage& message)
    {
        return juce::String::toHexString (message.getRawData(), message.getRawDataSize(), 0).toUpperCase();
    }

    /** A preset dump with another header over its first bytes, as the editor sends presets. */
    juce::MidiMessage presetWithHeader (SysexReader preset, const char* headerHex)
    {
        // The preset came in by value, so building its dump here leaves the caller's copy alone.
        preset.fillMemoryFromPreset();
        juce::MemoryBlock header;
        header.loadFromHexString (headerHex);
        // Overwrites in place and keeps the dump's size. A header shorter than the dump's own,
        // such as one of 7 bytes, leaves the bytes after it as fillMemoryFromPreset wrote them.
        preset.sysexData.copyFrom (header.getData(), 0, header.getSize());
        return fromBlock (preset.sysexData);
    }

    // Word 125 is the one that NRPN 3/115, the filter cutoff, changes; the tests use it with the
    // name to recognise a sound.
    SysexReader namedPreset (const char* name, int cutoff)
    {
        SysexReader preset;
        preset.setPresetName (name);
        preset.preset[125] = (juce::uint16) cutoff;
        return preset;
    }

    /** Slot n of a bank dump, made into a preset dump again. */
    SysexReader slotOfBank (const juce::MidiMessage& bank, int slot)
    {
        auto dump = SysexDumps::header (SysexDumps::presetKind, 0);
        // A bank dump is one header followed by fixed-size records, so slot n starts n records
        // after the header. Just the packed preset at the front of the record is taken; the
        // reserved bytes behind it have no place in a preset dump.
        dump.append (bank.getRawData() + SysexDumps::headerSize + slot * EmulatedInstrument::bankSlotRecordSize,
                     EmulatedInstrument::packedPresetBytes);
        // The explicit length 1 appends the end byte without the literal's terminating zero.
        dump.append ("\xF7", 1);

        SysexReader preset;
        preset.fillPresetFromMemory (dump);
        return preset;
    }

    ::testing::AssertionResult isReplyOfKind (const juce::MidiMessage& reply, int kind, int size)
    {
        const auto* bytes = reply.getRawData();
        const int actual = reply.getRawDataSize();

        // Size is compared first so that a wrong length is reported as such and not as a framing
        // error.
        if (actual != size)
            return ::testing::AssertionFailure() << "size " << actual << " instead of " << size;

        // The length test has to come first: it short-circuits the reads of bytes 0 to 2 and of
        // the last byte. Between F0 and F7 only 7-bit values are allowed, hence the range that
        // leaves out both ends.
        const bool framed = actual >= 5 && bytes[0] == 0xF0 && bytes[1] == 0x04 && bytes[2] == 0x0C && bytes[actual - 1] == 0xF7
                            && std::all_of (bytes + 1, bytes + actual - 1, [] (juce::uint8 b) { return b < 0x80; });

        // Byte 3 is read only once framed has proved that at least five bytes exist. The failure
        // text shows 40 characters, which are the first 20 bytes.
        if (! framed || bytes[3] != kind)
            return ::testing::AssertionFailure() << "not framed as kind " << kind << ": " << toHex (reply).substring (0, 40);

        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult isController (const juce::MidiMessage& message, int channel, int controller, int value)
    {
        // JUCE counts channels from 1, while the instrument's channel words count from 0, so a
        // word of 2 is checked here as channel 3.
        if (message.isControllerOfType (controller) && message.getChannel() == channel && message.getControllerValue() == value)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << toHex (message);
    }

    /** Stands in for the processor: records what reaches the instrument input. */
    struct Capture final : MidiRoute::Listener
    {
        void midiArrived (MidiRoute::Input, const juce::MidiMessage& message) override
        {
            // Recorded before the callback runs, so whatever the callback sets off finds this
            // message already in the list.
            messages.push_back (message);

            // Calling an empty std::function throws, so the callback stays optional through this
            // check.
            if (onMessage)
                onMessage (message);
        }

        void partialSysexArrived (MidiRoute::Input, const juce::uint8*, int size, double) override
        {
            // The size is the total received so far, not the length of the latest piece; the bytes
            // themselves aren't kept.
            partialSizes.push_back (size);

            if (onPartial)
                onPartial();
        }

        // Emptied by ask and reports before they deliver, whereas partialSizes keeps growing until
        // a test clears it.
        std::vector<juce::MidiMessage> messages;
        std::vector<int> partialSizes;
        std::function<void (const juce::MidiMessage&)> onMessage;
        std::function<void()> onPartial;
    };
}

// Each test gets its own route, listener and instrument, so no memory or setting carries over from
// one test to the next.
class EmulatedInstrumentTest : public ::testing::Test
{
protected:
    EmulatedInstrumentTest()
    {
        route.openInput (instrumentInput, 0);
        static_cast<MidiRoute&> (route).openOutput (0);   // the memory route's own openOutput is its port index
        route.setListener (&capture);
    }

    // This body runs before any member is destroyed, so the route, which outlives the capture,
    // isn't left pointing at a dead listener.
    ~EmulatedInstrumentTest() override   { route.setListener (nullptr); }

    void send (const juce::MidiMessage& message)    { route.send (message); }

    /** Sends, lets the instrument answer, and returns what came back. */
    std::vector<juce::MidiMessage> ask (const juce::MidiMessage& message)
    {
        // Clearing first means that the result holds just what this message brought about. It is
        // returned as a copy, so an earlier result survives the next call.
        capture.messages.clear();
        send (message);
        instrument.deliverPendingReplies();
        return capture.messages;
    }

    std::vector<juce::MidiMessage> ask (const char* hex)    { return ask (fromHex (hex)); }

    // Uses EXPECT because ASSERT can't be used in a function that returns a value. With no reply,
    // the caller gets JUCE's default message, an empty sysex, whose size then fails the caller's
    // own checks.
    juce::MidiMessage askForOne (const char* hex)
    {
        const auto replies = ask (hex);
        EXPECT_EQ (replies.size(), 1u) << hex;
        return replies.empty() ? juce::MidiMessage() : replies.front();
    }

    // Sends nothing: what comes back was queued earlier, by panel actions for instance.
    std::vector<juce::MidiMessage> reports()
    {
        capture.messages.clear();
        instrument.deliverPendingReplies();
        return capture.messages;
    }

    // Must be declared before the instrument, which is constructed on it and, as the later member,
    // destroyed before it.
    MemoryMidiRoute route { { "Quillatern 52" }, { "Quillatern 52" } };
    Capture capture;
    EmulatedInstrument instrument { route };
};

//==============================================================================
TEST_F (EmulatedInstrumentTest, AnswersEachRequestWithOneFramedReplyOfItsKindAndSize)
{
    struct Case { const char* request; int kind, size; };

    // Command 06 is answered with the kind of the dump asked for, while 32 and 18 come back under
    // their own number. The map reply is 16 bytes in front, three bytes per entry and F7, so 73
    // entries make 17 + 219 = 236 bytes.
    const Case cases[] =
    {
        { panelSoundRequest, SysexDumps::presetKind, SysexDumps::presetDumpSize },
        { bankRequest, 0x01, EmulatedInstrument::bankDumpSize },
        { globalsRequest, SysexDumps::globalsKind, SysexDumps::globalsDumpSize },
        { editedParameterRequest, 0x32, 7 },
        { mapRequest, 0x18, 17 + 3 * 73 },   // one entry for each parameter the factory map gives a controller
    };

    for (const auto& c : cases)
        EXPECT_TRUE (isReplyOfKind (askForOne (c.request), c.kind, c.size)) << c.request;

    // askForOne has already checked that there was one reply to each request; these lines check
    // that nothing is left over and that all five requests were logged as received and none as
    // ignored.
    EXPECT_EQ (instrument.getNumPendingReplies(), 0);
    EXPECT_TRUE (instrument.getIgnored().empty());
    EXPECT_EQ (instrument.getReceived().size(), std::size (cases));
}

TEST_F (EmulatedInstrumentTest, RepliesCarryWhatTheInstrumentHolds)
{
    // The memory is set directly, without messages, so the test covers the way out alone: from
    // what is held to what a dump contains.
    instrument.editBuffer = namedPreset ("Edit Buffer", 1234);
    instrument.bank[200] = namedPreset ("Slot Two Hundred", 77);
    instrument.globals[EmulatedInstrument::sysexIdWord] = 5;

    SysexReader panel;
    ASSERT_TRUE (panel.fillPresetFromSysex (askForOne (panelSoundRequest)));
    EXPECT_EQ (panel.getPresetName(), "Edit Buffer");
    EXPECT_EQ (panel.preset[125], 1234);

    const auto bank = askForOne (bankRequest);
    ASSERT_TRUE (isReplyOfKind (bank, 0x01, EmulatedInstrument::bankDumpSize));
    EXPECT_EQ (bank.getRawData()[5], 0) << "the bank dump is only recognised with 00 in byte 5";
    EXPECT_EQ (slotOfBank (bank, 0).getPresetName(), "Factory 000");
    EXPECT_EQ (slotOfBank (bank, 200).getPresetName(), "Slot Two Hundred");
    EXPECT_EQ (slotOfBank (bank, 200).preset[125], 77);
    EXPECT_EQ (slotOfBank (bank, 255).getPresetName(), "Factory 255");
    // 16383 is the largest 14-bit value, 127 * 128 + 127.
    EXPECT_EQ (slotOfBank (bank, 98).preset[125], 16383) << "factory presets open the filter";

    for (int slot = 0; slot < EmulatedInstrument::numSlots; ++slot)
    {
        // Points just behind the packed preset of this slot, where the rest of the record has to
        // be zero. ASSERT ends the test at the first bad slot instead of repeating the failure for
        // up to 256 of them.
        const auto* reserved = bank.getRawData() + SysexDumps::headerSize
                               + slot * EmulatedInstrument::bankSlotRecordSize + EmulatedInstrument::packedPresetBytes;
        const auto reservedSize = EmulatedInstrument::bankSlotRecordSize - EmulatedInstrument::packedPresetBytes;
        ASSERT_TRUE (std::all_of (reserved, reserved + reservedSize, [] (auto b) { return b == 0; })) << slot;
    }

    SysexReader globals;
    ASSERT_TRUE (globals.fillGlobalsFromSysex (askForOne (globalsRequest)));
    // Compares the unpacked dump with the held words as a whole; the lines after it pin single
    // words to their positions.
    EXPECT_EQ (std::memcmp (globals.globals, instrument.globals.data(), sizeof (globals.globals)), 0);
    EXPECT_EQ (globals.globals[23], 5);
    EXPECT_EQ (globals.globals[30], 0) << "receives on channel 1";

    for (size_t i = 0; i < EmulatedInstrument::firmwareVersion.size(); ++i)
        EXPECT_EQ (globals.globals[47 + i], EmulatedInstrument::firmwareVersion[i]) << "firmware word " << 47 + i;

    const auto map = askForOne (mapRequest);
    EXPECT_EQ (map.getRawData()[15], 5) << "the map carries the sysex id";
    // Characters 32 to 37 are bytes 16 to 18, the first map entry: controller 01, then the
    // parameter ID plus one as two 7-bit halves, 00 02.
    EXPECT_EQ (toHex (map).substring (32, 38), "010002") << "controller 1 is the Mod Wheel, ID 1 sent as 2";
    // Nothing has been edited yet, so this is the starting value: 03 73 is NRPN 3/115.
    EXPECT_EQ (toHex (askForOne (editedParameterRequest)), "F0040C320373F7");
}

TEST_F (EmulatedInstrumentTest, ParameterAndSettingMessagesChangeWhatItReportsBack)
{
    struct Case { const char* message; Nrpn parameter; int value; };

    // After the NRPN number come the high and low seven bits of the value: 40 00 is 64 * 128 + 0 =
    // 8192, and 00 02 is 2.
    const Case cases[] =
    {
        { "F0 04 0C 37 01 03 73 40 00 F7", { 3, 115 }, 8192 },   // filter cutoff, 14 bits
        { "F0 04 0C 37 01 03 19 00 02 F7", { 3, 25 }, 2 },       // arpeggiator pattern, a step
        { "F0 04 0C 37 01 06 20 00 01 F7", { 6, 32 }, 1 },       // bank switch, kept outside the preset
    };

    // A parameter change gets no answer, so its effect is read from the instrument directly and
    // then, for the two parameters inside the preset, from the dump.
    for (const auto& c : cases)
    {
        EXPECT_TRUE (ask (c.message).empty()) << c.message;
        EXPECT_EQ (instrument.getParameterValue (c.parameter), c.value) << c.message;
    }

    SysexReader panel;
    ASSERT_TRUE (panel.fillPresetFromSysex (askForOne (panelSoundRequest)));
    EXPECT_EQ (panel.preset[125], 8192);
    EXPECT_EQ (panel.preset[75], 2);

    // Asks for NRPN 6/32, with the number in bytes 5 and 6. The answer is four controllers in a
    // fixed order: 99 and 98 carry the number, 6 and 38 the high and low seven bits of the value.
    const auto bankSwitch = ask ("F0 04 0C 06 09 06 20 00 00 00 00 00 00 00 60 01 F7");
    ASSERT_EQ (bankSwitch.size(), 4u);
    EXPECT_TRUE (isController (bankSwitch[0], 1, 99, 6));
    EXPECT_TRUE (isController (bankSwitch[1], 1, 98, 32));
    EXPECT_TRUE (isController (bankSwitch[2], 1, 6, 0));
    EXPECT_TRUE (isController (bankSwitch[3], 1, 38, 1));

    // Setting 17 is the sysex id (word 23), setting 55 the external pitch map (word 59).
    EXPECT_TRUE (ask ("F0 04 0C 23 11 00 05 00 F7").empty());
    // Hex 37 is setting 55 and the value is split into 7-bit halves: 01 02 is 1 * 128 + 2 = 130.
    EXPECT_TRUE (ask ("F0 04 0C 23 37 01 02 00 F7").empty());
    EXPECT_EQ (instrument.globals[23], 5);
    EXPECT_EQ (instrument.globals[59], 130);
    EXPECT_EQ (askForOne (mapRequest).getRawData()[15], 5);

    // Byte 4 is 00 here to write the map, where 01 asks for it. The entries start at byte 16: 07
    // 00 03 gives controller 7 the ID 3 - 1 = 2, and 01 00 01 takes the Mod Wheel off controller
    // 1.
    EXPECT_TRUE (ask ("F0 04 0C 18 00 00 00 00 00 00 00 00 00 00 01 05 07 00 03 01 00 01 F7").empty());
    EXPECT_EQ (instrument.controlChangeMap[7], 2);
    EXPECT_EQ (instrument.controlChangeMap[1], 0) << "1 stands for no parameter";
    EXPECT_TRUE (instrument.getIgnored().empty());
}

TEST_F (EmulatedInstrumentTest, DumpsSentToItReplaceItsMemory)
{
    // Kept to be sent back at the end, which shows that the instrument accepts its own bank dump
    // as a restore.
    const auto bankBefore = askForOne (bankRequest);

    // Command 04 with 05 after it replaces the edit buffer and no bank slot.
    send (presetWithHeader (namedPreset ("Sent Sound", 4000),
                            "F0 04 0C 04 05 00 00 00 00 00 00 00 00 00 60 00 00 00 00 00 00 00 01"));
    EXPECT_EQ (instrument.editBuffer.getPresetName(), "Sent Sound");
    EXPECT_EQ (instrument.editBuffer.preset[125], 4000);

    SysexReader sequenceSource;
    sequenceSource.sequence.steps[3].note = 64;
    sequenceSource.sequence.lastStep = 15;
    // The dump is made from the packed form, so the steps set above have to be packed first.
    sequenceSource.PackSequence (&sequenceSource.packedPreset);
    send (fromBlock (sequenceSource.createMemoryFromPackedSequence()));
    EXPECT_EQ (instrument.editBuffer.sequence.steps[3].note, 64);
    EXPECT_EQ (instrument.editBuffer.sequence.lastStep, 15);
    EXPECT_EQ (instrument.editBuffer.getPresetName(), "Sent Sound") << "a sequence leaves the sound alone";

    // Command 05 stores into a slot whose number is in bytes 5 and 6: 01 48 is 1 * 128 + 72 = 200.
    // Unlike the writes above, this one is expected to be acknowledged.
    const auto acknowledgement = ask (presetWithHeader (namedPreset ("Stored", 1),
                                                    "F0 04 0C 05 01 01 48 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01"));
    EXPECT_EQ (instrument.bank[200].getPresetName(), "Stored");
    ASSERT_EQ (acknowledgement.size(), 1u);
    EXPECT_EQ (toHex (acknowledgement.front()).substring (0, 10), "F0040C0505");

    send (bankBefore);
    EXPECT_EQ (instrument.bank[200].getPresetName(), "Factory 200") << "a bank restore replaces every slot";
    EXPECT_TRUE (instrument.getIgnored().empty());
}

TEST_F (EmulatedInstrumentTest, PanelActionsAreReportedOnTheTransmitChannel)
{
    // Channel words count from 0, so 2 means the channel that JUCE calls 3.
    instrument.globals[EmulatedInstrument::transmitChannelWord] = 2;

    instrument.turnKnob ({ 3, 115 }, 8192);
    instrument.turnKnob ({ 3, 25 }, 4);
    const auto knobs = reports();
    ASSERT_EQ (knobs.size(), 8u);

    // Two knob turns of four controllers each. 8192 splits into 64 and 0, and 4 into 0 and 4.
    const int expected[][2] = { { 99, 3 }, { 98, 115 }, { 6, 64 }, { 38, 0 }, { 99, 3 }, { 98, 25 }, { 6, 0 }, { 38, 4 } };

    for (size_t i = 0; i < knobs.size(); ++i)
        EXPECT_TRUE (isController (knobs[i], 3, expected[i][0], expected[i][1])) << i;

    EXPECT_EQ (instrument.editBuffer.preset[125], 8192);
    EXPECT_EQ (instrument.editBuffer.preset[75], 4);
    // The last knob turned was NRPN 3/25, hex 03 19, and it has replaced the first as the edited
    // parameter.
    EXPECT_EQ (toHex (askForOne (editedParameterRequest)), "F0040C320319F7");

    // Slot 133 is 1 * 128 + 5, so it is reported as bank 1 in controller 32 and program 5, after a
    // zero in controller 0.
    instrument.selectPreset (133);
    const auto selection = reports();
    ASSERT_EQ (selection.size(), 3u);
    EXPECT_TRUE (isController (selection[0], 3, 0, 0));
    EXPECT_TRUE (isController (selection[1], 3, 32, 1));
    EXPECT_TRUE (selection[2].isProgramChange() && selection[2].getProgramChangeNumber() == 5 && selection[2].getChannel() == 3);
    EXPECT_EQ (instrument.getCurrentSlot(), 133);
    EXPECT_EQ (instrument.editBuffer.getPresetName(), "Factory 133");

    // Three panel actions in a row without delivery between them: the queue has to keep their
    // order, as dumps[0] to dumps[2] are checked against it.
    instrument.editBuffer.setPresetName ("Stored On Panel");
    instrument.storeEditBuffer (200);
    instrument.changeSetting (55, 5);
    SysexReader::CArpeg sequence;
    sequence.steps[0].note = 36;
    instrument.recordSequence (sequence);
    const auto dumps = reports();
    ASSERT_EQ (dumps.size(), 3u);

    ASSERT_TRUE (isReplyOfKind (dumps[0], SysexDumps::bankSlotKind, SysexDumps::presetDumpSize));
    EXPECT_EQ (dumps[0].getRawData()[5] * 128 + dumps[0].getRawData()[6], 200);
    SysexReader slot;
    ASSERT_TRUE (slot.fillPresetFromSysex (dumps[0]));
    EXPECT_EQ (slot.getPresetName(), "Stored On Panel");

    EXPECT_EQ (toHex (dumps[1]), "F0040C2337000500F7");
    EXPECT_EQ (instrument.globals[59], 5);

    ASSERT_TRUE (isReplyOfKind (dumps[2], SysexDumps::sequenceKind, SysexDumps::sequenceDumpSize));
    SysexReader received;
    ASSERT_TRUE (received.fillPackedSequenceFromSysex (dumps[2]));
    EXPECT_EQ (received.sequence.steps[0].note, 36);
}

TEST_F (EmulatedInstrumentTest, ChannelMessagesCountOnlyOnItsReceiveChannel)
{
    // Seven messages: the first three select slot 1 * 128 + 5 = 133, the last four set NRPN 6/33
    // to 3. The program change has to follow the bank controllers it relies on.
    const auto sendOn = [this] (int channel)
    {
        send (juce::MidiMessage::controllerEvent (channel, 0, 0));
        send (juce::MidiMessage::controllerEvent (channel, 32, 1));
        send (juce::MidiMessage::programChange (channel, 5));
        send (juce::MidiMessage::controllerEvent (channel, 99, 6));
        send (juce::MidiMessage::controllerEvent (channel, 98, 33));
        send (juce::MidiMessage::controllerEvent (channel, 6, 0));
        send (juce::MidiMessage::controllerEvent (channel, 38, 3));
    };

    // The instrument starts out receiving on channel 1, so all seven land in the ignored list and
    // change nothing.
    sendOn (2);
    EXPECT_EQ (instrument.getCurrentSlot(), 0);
    EXPECT_EQ (instrument.getParameterValue ({ 6, 33 }), 0);
    EXPECT_EQ (instrument.getIgnored().size(), 7u);

    sendOn (1);
    EXPECT_EQ (instrument.getCurrentSlot(), 133);
    EXPECT_EQ (instrument.editBuffer.getPresetName(), "Factory 133");
    EXPECT_EQ (instrument.getParameterValue ({ 6, 33 }), 3);

    instrument.globals[EmulatedInstrument::receiveChannelWord] = EmulatedInstrument::allChannels;
    // No bank controller is sent this time: the bank chosen earlier still holds, so program 7 is
    // slot 128 + 7 = 135. The ignored count staying at 7 shows that channel 9 was accepted.
    send (juce::MidiMessage::programChange (9, 7));
    EXPECT_EQ (instrument.getCurrentSlot(), 135);
    EXPECT_EQ (instrument.getIgnored().size(), 7u);
    EXPECT_TRUE (reports().empty()) << "the instrument answers no channel message";
}

TEST_F (EmulatedInstrumentTest, MalformedAndUnknownMessagesAreRecordedAndIgnored)
{
    SysexReader shortPreset;
    shortPreset.fillMemoryFromPreset();
    shortPreset.sysexData.setSize (755);

    // The map entry 07 00 lacks its third byte. Slot 02 00 is 2 * 128 = 256, one past the last
    // slot, 255; its short header leaves the dump at full length, so the slot number is what must
    // be refused.
    const juce::MidiMessage cases[] =
    {
        fromHex ("F0 04 0C 06 00 00 00 00 00 00 00 00 00 00 00 F7"),          // one byte short
        fromHex ("F0 04 0C 06 00 00 00 00 80 00 00 00 00 00 00 01 F7"),       // a byte above 0x7F inside
        fromHex ("F0 04 0C 06 00 00 00 00 00 00 00 00 00 00 00 01 00"),       // no end byte
        fromHex ("F0 05 0C 06 00 00 00 00 00 00 00 00 00 00 00 01 F7"),       // another maker
        fromHex ("F0 04 0C 7E F7"),                                          // no such command
        fromHex ("F0 04 0C 37 01 7F 7F 00 00 F7"),                           // no such NRPN number
        fromHex ("F0 04 0C 06 09 7F 7F 00 00 00 00 00 00 00 60 01 F7"),       // asks for no such NRPN number
        fromHex ("F0 04 0C 23 7F 00 01 00 F7"),                              // no such setting
        fromHex ("F0 04 0C 18 00 00 00 00 00 00 00 00 00 00 01 01 07 00 F7"), // a map with half an entry
        fromBlock (shortPreset.sysexData),
        presetWithHeader (SysexReader(), "F0 04 0C 05 01 02 00"),            // store into slot 256
        juce::MidiMessage::midiClock(),
    };

    // This request is itself logged as received, which accounts for the extra one in the count
    // below.
    const auto bankBefore = askForOne (bankRequest);
    const auto globalsBefore = instrument.globals;
    const auto mapBefore = instrument.controlChangeMap;

    for (const auto& message : cases)
        EXPECT_TRUE (ask (message).empty()) << toHex (message).substring (0, 40);

    EXPECT_EQ (instrument.getIgnored().size(), std::size (cases));
    // Has to be checked before the next line, whose request would raise the count again.
    EXPECT_EQ (instrument.getReceived().size(), std::size (cases) + 1);
    EXPECT_EQ (toHex (askForOne (bankRequest)), toHex (bankBefore));
    EXPECT_TRUE (instrument.globals == globalsBefore);
    EXPECT_TRUE (instrument.controlChangeMap == mapBefore);
}

TEST_F (EmulatedInstrumentTest, DeliveryInChunksAfterRepliesAndNotToAClosedInput)
{
    // The bank arrives in parts, as a port reports a long message, unless the editor cancels.
    instrument.bankChunkSize = 50000;
    // With 50000-byte chunks the listener is told the running total after each part, and the
    // complete dump then arrives as one message, not as the remainder.
    const auto bank = ask (bankRequest);
    EXPECT_EQ (capture.partialSizes, (std::vector<int> { 50000, 100000, 150000, 200000 }));
    ASSERT_EQ (bank.size(), 1u);
    EXPECT_EQ (bank.front().getRawDataSize(), EmulatedInstrument::bankDumpSize);

    capture.partialSizes.clear();
    // The cancel is sent from inside the delivery, after the first part. The instrument must
    // notice it before the next part: one partial size is recorded and the full dump never
    // arrives.
    capture.onPartial = [this] { send (fromHex (cancelCommand)); };
    EXPECT_TRUE (ask (bankRequest).empty());
    EXPECT_EQ (capture.partialSizes, std::vector<int> { 50000 });
    capture.onPartial = nullptr;

    // What the editor asks while a reply is handled comes in the same delivery.
    capture.onMessage = [this] (const juce::MidiMessage& reply)
    {
        // The size check matters: the four controllers that answer this request come through the
        // same callback, and without it each would ask again and the delivery would not end.
        if (reply.getRawDataSize() == SysexDumps::globalsDumpSize)
            send (fromHex ("F0 04 0C 06 09 06 20 00 00 00 00 00 00 00 60 01 F7"));
    };
    // One globals dump plus the four controllers of the nested request, all from a single
    // deliverPendingReplies, which therefore has to pick up replies queued while it runs.
    EXPECT_EQ (ask (globalsRequest).size(), 5u);
    capture.onMessage = nullptr;

    route.closeInput (instrumentInput);
    // The reply is dropped, not held back until the input opens again.
    EXPECT_TRUE (ask (panelSoundRequest).empty());
    EXPECT_EQ (instrument.getNumPendingReplies(), 0) << "a reply to a closed input is lost";
}

// The processor waits a tenth of a second for some answers: a reply must not wait for the
// test's thread to hand it over.
TEST_F (EmulatedInstrumentTest, AnsweringByItselfDeliversEachReplyAtOnceAndInOrder)
{
    std::mutex arrivalLock;
    std::condition_variable arrived;
    std::vector<int> sizes;
    // Runs wherever the reply is delivered, so the list it shares with the test is touched only
    // under the lock.
    const auto record = [&] (int size)
    {
        const std::lock_guard<std::mutex> guard (arrivalLock);
        sizes.push_back (size);
        arrived.notify_all();
    };

    // The callbacks refer to locals of this test, so no reply may arrive after the test has
    // returned. A part of the bank is recorded as -1, which can't be mistaken for a message size.
    capture.onMessage = [&] (const juce::MidiMessage& reply) { record (reply.getRawDataSize()); };
    capture.onPartial = [&] { record (-1); };
    // Callbacks and chunk size are in place before the instrument starts answering by itself, so
    // they don't change while replies are being delivered.
    instrument.bankChunkSize = 50000;
    instrument.answerByItself();
    send (fromHex (panelSoundRequest));
    send (fromHex (bankRequest));

    const std::vector<int> expected { SysexDumps::presetDumpSize, -1, -1, -1, -1, EmulatedInstrument::bankDumpSize };
    std::unique_lock<std::mutex> waiting (arrivalLock);
    // The condition covers replies that came before the wait as well as spurious wake-ups; ten
    // seconds is a limit, not a delay. The lock is held again on return, so the comparison below
    // reads a list nobody is changing.
    EXPECT_TRUE (arrived.wait_for (waiting, std::chrono::seconds (10), [&] { return sizes.size() >= expected.size(); }));
    EXPECT_EQ (sizes, expected) << "the panel sound, then the bank in its parts";
    waiting.unlock();
    EXPECT_EQ (instrument.getNumPendingReplies(), 0);
}

TEST_F (EmulatedInstrumentTest, EchoesWhatItIsSentWhenItsCablesInputGoesOutOfThatCable)
{
    constexpr int off = 0, din = EmulatedInstrument::toDin, usb = EmulatedInstrument::toUsb, both = din | usb;
    struct Case { bool cableIsDin; int usbInput, dinInput; bool echoes; };

    // The setting that counts is that of the cable's own input, and it must contain the bit of
    // that same cable. With a USB cable, an input set to din gives no echo even though the DIN
    // input is set to both.
    const Case cases[] =
    {
        { false, off, off, false }, { false, usb, off, true }, { false, both, off, true },
        { false, din, both, false },                            // the USB input only goes out of DIN
        { true, off, din, true },   { true, off, both, true },  { true, both, usb, false },
    };

    const auto panelRequest = fromHex (panelSoundRequest);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.cableIsDin ? "DIN" : "USB") + " cable, USB input " + juce::String (c.usbInput)
                      + ", DIN input " + juce::String (c.dinInput));
        // A new route and instrument for each case, so settings from the previous one can't
        // influence it.
        MemoryMidiRoute cable { { "Quillatern 52" }, { "Quillatern 52" } };
        Capture heard;
        cable.openInput (instrumentInput, 0);
        static_cast<MidiRoute&> (cable).openOutput (0);
        cable.setListener (&heard);
        {
            EmulatedInstrument echoing { cable };
            echoing.cableIsDin = c.cableIsDin;
            echoing.changeSetting (EmulatedInstrument::usbEchoSysexId, c.usbInput);
            echoing.changeSetting (EmulatedInstrument::dinEchoSysexId, c.dinInput);
            // Changing a setting on the panel is itself reported, so those reports are delivered
            // and thrown away before the request is sent.
            echoing.deliverPendingReplies();
            heard.messages.clear();

            cable.send (panelRequest);
            echoing.deliverPendingReplies();

            ASSERT_EQ (heard.messages.size(), c.echoes ? 2u : 1u);
            // Compares two truths: with an echo the first message must equal the request, without
            // one it must differ, being the preset dump already.
            EXPECT_EQ (toHex (heard.messages.front()) == toHex (panelRequest), c.echoes) << "the echo comes first";
            EXPECT_TRUE (isReplyOfKind (heard.messages.back(), SysexDumps::presetKind, SysexDumps::presetDumpSize));
        }
        cable.setListener (nullptr);
    }

    // The message that switches the echo on goes unechoed, the one that switches it off is echoed.
    EXPECT_TRUE (ask ("F0 04 0C 23 16 00 02 00 F7").empty());
    // Hex 16 is setting 22. Whether to echo is decided by the value in force before the message is
    // applied: still 2 here, already 0 for the same message on the next line.
    EXPECT_EQ (ask ("F0 04 0C 23 16 00 00 00 F7").size(), 1u);
    EXPECT_TRUE (ask ("F0 04 0C 23 16 00 00 00 F7").empty());
}
