/*
 * Pins down the exact bytes that the processor sends to the instrument, written as hex text. Most
 * tests build a processor with a named input and output, call a request or command, and compare
 * what takeSent returns; the first one checks the conversion between template text and bytes by
 * itself. Taking the sent messages also clears them, so a comparison sees just what was sent since
 * the one before. Settings are read when a message is made, which lets a test change them between
 * two sends.
 */
#include "InstrumentMessages.h"
#include "ProcessorFixture.h"
#include "SysexDumps.h"

namespace
{
    // Short names for static members of the fixture, needed by the free functions here and by the
    // plain TEST, which are outside the fixture class.
    constexpr auto hexOf = &ProcessorTest::hexOf;
    constexpr auto takeSent = &ProcessorTest::takeSent;

    ProcessorTest::Built connected (ProcessorTest& test)
    {
        auto built = test.build ({ "Quillatern 52" }, { "Quillatern 52" });
        // Drops whatever was sent while connecting, which would otherwise turn up in the test's
        // first comparison.
        takeSent (built);
        return built;
    }

    void setSetting (ProcessorTest::Built& built, const char* key, const juce::var& value)
    {
        built.processor->settingsFile->setValue (key, value);
    }
}

TEST (InstrumentMessageText, TokensBecomeBytes)
{
    struct Case { const char* text; const char* bytes; };

    const Case cases[] =
    {
        { "F0 04 0C 35 F7", "F0040C35F7" },
        { "7d 7D 07D f0", "7D7D7DF0" },
        { "F0\t04\n0C\r35", "F0040C35" },
        { "F0  F7", "F000F7" },          // two separators: an empty token in between
        { "F0 F7 ", "F0F700" },          // and one after a final separator
        { "1F0 zz", "F000" },            // the low 8 bits; non-digits skipped
    };

    for (const auto& c : cases)
        EXPECT_EQ (hexOf (InstrumentMessages::fromText (c.text)), c.bytes) << c.text;

    EXPECT_EQ (InstrumentMessages::plainHex (0), "0");
    // No padding here, unlike twoDigitHex, which always gives two digits.
    EXPECT_EQ (InstrumentMessages::plainHex (127), "7f");
    EXPECT_EQ (InstrumentMessages::twoDigitHex (5), "05");
    // A key is replaced at its first occurrence only, so the second "aa" stays.
    EXPECT_EQ (InstrumentMessages::fill ("aa bb aa", { { "aa", "1" }, { "bb", "2" } }), "1 2 aa");
}

TEST_F (ProcessorTest, EveryRequestAndCommandHasItsBytes)
{
    auto built = connected (*this);
    auto& p = *built.processor;
    // Shows up as 05 near the end of the messages that carry the ID, such as requestPanelSound;
    // requestAllPresets and requestGlobal have 00 there.
    setSetting (built, "sysex_id", 5);

    struct Case { const char* call; std::function<void()> send; juce::StringArray bytes; };

    // Controller numbers and values keep their low 7 bits: 200 becomes 72 (48) and 300 becomes 44
    // (2C). Selecting a parameter takes two control changes, 99 (63) for the high part and 98 (62)
    // for the low one. The bank switch uses data entry, 6 and 38 (26), in the same way.
    const Case cases[] =
    {
        { "requestPanelSound", [&] { p.requestPanelSound(); }, { "F0040C06000000000000000000000005F7" } },
        { "requestAllPresets", [&] { p.requestAllPresets(); }, { "F0040C06030000000000000000000000F7" } },
        { "requestGlobal", [&] { p.requestGlobal(); }, { "F0040C06040000000000000000000000F7" } },
        { "requestNrpnParameter", [&] { p.requestNrpnParameter (6, 32); }, { "F0040C06090620000000000000006005F7" } },
        { "requestCurrentNrpn", [&] { p.requestCurrentNrpn(); }, { "F0040C32000000000000000000000005F7" } },
        { "requestMapping", [&] { p.requestMapping(); }, { "F0040C1801000000000000000000000000000000000001F7" } },
        { "sendGlobalSysexToHardware", [&] { p.sendGlobalSysexToHardware (17, 1, 72); }, { "F0040C2311014800F7" } },
        { "cancellGet", [&] { p.cancellGet(); }, { "F0040C35F7" } },
        { "setSelectedparameterAndValue", [&] { p.setSelectedparameterAndValue (3, 115, 63, 127); }, { "F0040C370103733F7FF7" } },
        { "setSelectedParameter", [&] { p.setSelectedParameter (6, 33); }, { "B06306", "B06221" } },
        { "createCCMidiMessage", [&] { p.createCCMidiMessage (200, 300); }, { "B0482C" } },
        { "sendValueToOnOffMSB (bank switch)", [&] { p.sendValueToOnOffMSB (173, 1.0f); }, { "B00600", "B02601" } },
    };

    for (const auto& c : cases)
    {
        c.send();
        EXPECT_EQ (takeSent (built), c.bytes) << c.call;
    }

    EXPECT_EQ (p.nrpnMsb, 0) << "the editor's selection is not the instrument's";
    EXPECT_EQ (p.nrpnLsb, 0);
}

TEST_F (ProcessorTest, ParameterMessageMatchesItsTemplate)
{
    auto built = connected (*this);
    built.processor->setSelectedparameterAndValue (4, 1, 2, 3);

    // The message is built by two routes, directly and from the template, so a change to one must
    // be made to the other. The values are below 10, where decimal and hex digits agree.
    const auto expected = InstrumentMessages::fromText (InstrumentMessages::fill (InstrumentMessages::parameterValue,
        { { "nrpn_msb", "4" }, { "nrpn_lsb", "1" }, { "data_msb", "2" }, { "data_lsb", "3" } }));
    EXPECT_EQ (takeSent (built), juce::StringArray (hexOf (expected)));
}

TEST_F (ProcessorTest, SettingsNumbersStayInsideTheirRange)
{
    auto built = connected (*this);
    auto& p = *built.processor;

    // Numbers above the range end at 127 (7F), and text that is no number counts as 0.
    setSetting (built, "sysex_id", 300);
    p.requestPanelSound();
    EXPECT_EQ (takeSent (built), juce::StringArray ("F0040C0600000000000000000000007FF7"));

    setSetting (built, "sysex_id", "not a number");
    p.requestPanelSound();
    EXPECT_EQ (takeSent (built), juce::StringArray ("F0040C06000000000000000000000000F7"));

    // The stored channel counts from 0, so 3 gives status B3. Anything above 15 ends at BF and
    // anything negative at B0.
    for (auto [channel, status] : { std::pair<int, const char*> { 16, "BF" }, { 40, "BF" }, { -7, "B0" }, { 3, "B3" } })
    {
        setSetting (built, "midi_channel_in", channel);
        p.createCCMidiMessage (7, 1);
        EXPECT_EQ (takeSent (built), juce::StringArray (juce::String (status) + "0701")) << channel;
    }

    // These values are clamped, not masked like those of a control change: 200 and 128 both become
    // 7F, and -1 becomes 00.
    p.sendGlobalSysexToHardware (200, 128, -1);
    EXPECT_EQ (takeSent (built), juce::StringArray ("F0040C237F7F0000F7"));
}

TEST_F (ProcessorTest, ControlChangeMapMessage)
{
    auto built = connected (*this);
    auto& p = *built.processor;

    // Property names are controller numbers in decimal, so "19" is sent as 13. The parameter goes
    // out as its ID plus one: 1 gives 02, 98 gives 63 and no parameter gives 01. An unknown
    // parameter name, a number over 127 and a name that is no number are left out.
    p.ccMapping = juce::ValueTree ("CCMAPPING");
    p.ccMapping.setProperty ("1", "Mod Wheel", nullptr);
    p.ccMapping.setProperty ("19", "Filter Cutoff", nullptr);
    p.ccMapping.setProperty ("20", "", nullptr);
    p.ccMapping.setProperty ("21", "No Such Parameter", nullptr);
    p.ccMapping.setProperty ("300", "Filter Cutoff", nullptr);
    p.ccMapping.setProperty ("_1", "Filter Cutoff", nullptr);
    p.sendCCMappingToHardware();

    // 01 -> Mod Wheel (ID 1), 13 -> Filter Cutoff (ID 98), 14 -> no parameter.
    EXPECT_EQ (takeSent (built), juce::StringArray ("F0040C1800000000000000000000010001000213006314" "0001" "F7"));
}

TEST_F (ProcessorTest, DumpsGoOutWithTheEditBufferHeaderAndOnlyWhenWhole)
{
    auto built = connected (*this);
    auto& p = *built.processor;

    SysexReader slot;
    slot.setPresetName ("From A Slot");
    slot.fillMemoryFromPreset();
    // Marks the dump as something other than an edit buffer; the message sent must have 04 in this
    // place.
    static_cast<juce::uint8*> (slot.sysexData.getData())[3] = 0x02;
    p.sendToPanelSound (slot);

    auto sent = takeSent (built);
    ASSERT_EQ (sent.size(), 1);
    EXPECT_EQ (sent[0].length(), 756 * 2);
    EXPECT_TRUE (sent[0].startsWith ("F0040C0405000000000000000000600000000000000001"));
    // Each byte is two hex digits, so digit 46 is where the 23 bytes of header end. From there on
    // the dump must go out unchanged.
    EXPECT_EQ (sent[0].substring (46), hexOf (juce::MidiMessage (slot.sysexData.getData(), 756)).substring (46));
    EXPECT_EQ (static_cast<const juce::uint8*> (slot.sysexData.getData())[3], 0x02) << "the caller's reader is not changed";

    // Empty, cut short, or with a byte that is not 7-bit: not sent.
    SysexReader empty (juce::File ("/nonexistent.syx"));
    p.sendToPanelSound (empty);
    // Fresh copies of the valid reader, each spoiled in one way, so no other difference can be the
    // reason for holding it back.
    auto shortDump = slot;
    shortDump.sysexData.setSize (700);
    p.sendToPanelSound (shortDump);
    auto dirty = slot;
    // Data inside a sysex message has to stay below 0x80; a byte with the top bit set would be
    // read as a status byte.
    static_cast<juce::uint8*> (dirty.sysexData.getData())[100] = 0x90;
    p.sendToPanelSound (dirty);
    EXPECT_TRUE (takeSent (built).isEmpty());

    p.currentPreset->sequence.lastStep = 15;
    p.sendActiveSequenceToHardware();
    sent = takeSent (built);
    ASSERT_EQ (sent.size(), 1);
    EXPECT_EQ (sent[0].length(), 414 * 2);
    EXPECT_TRUE (sent[0].startsWith ("F0040C080802"));
}

TEST_F (ProcessorTest, AnInactiveInstanceSendsNothing)
{
    auto built = connected (*this);
    auto& p = *built.processor;
    // Switched off only after connecting: the output is open, and the flag alone holds the
    // messages back.
    p.pluginInstanceIsActive = false;

    p.cancellGet();
    p.requestGlobal();
    p.setSelectedparameterAndValue (3, 115, 1, 1);
    p.setParameter (98, 0.25f);
    p.createCCMidiMessage (1, 1);
    EXPECT_TRUE (takeSent (built).isEmpty());
}

TEST_F (ProcessorTest, NothingIsSentWithoutAnOutput)
{
    auto built = build ({ "Quillatern 52" }, {});
    built.processor->requestGlobal();
    // Without the flush an empty list might only mean that the message was still waiting in a
    // queue.
    built.processor->flushMessagesToInstrument();
    EXPECT_TRUE (built.route->sent.empty());
}
