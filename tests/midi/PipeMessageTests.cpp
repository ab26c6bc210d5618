#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include <sys/socket.h>
#include <unistd.h>
#include "FuzzRegressions.h"
#include "PipeConnection.h"
#include "PipeMessage.h"
#include "RecordingPipePeer.h"

namespace
{
    /** A text payload of raw bytes, as a handler that sends what it likes would frame it. */
    juce::MemoryBlock textPayloadOf (const char* bytes)
    {
        juce::MemoryBlock payload;
        const auto kind = PipeMessageKind::text;
        payload.append (&kind, 1);
        payload.append (bytes, std::strlen (bytes));
        return payload;
    }

    /** The payloads a pipe connection delivers for these bytes, written by the far end. */
    std::vector<juce::MemoryBlock> payloadsReadFrom (const juce::MemoryBlock& bytes)
    {
        int ends[2];

        if (::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return {};

        RecordingPipePeer recorder;
        PipeConnection connection (ends[0], recorder);
        EXPECT_EQ (::send (ends[1], bytes.getData(), bytes.getSize(), MSG_NOSIGNAL), (ssize_t) bytes.getSize());
        ::close (ends[1]);
        EXPECT_TRUE (recorder.waitUntilLost (5000));
        return recorder.getPayloads();
    }
}

// Text that is not UTF-8 was decoded as it came, and stepping through it (as the client does
// to find "numBytesSoFar::" and its count) walked past the end of the text; the fuzzer found
// it with the first frame. The second carries an overlong terminator, which the framework's
// own check lets through and which made taking the count write past a copy of the text.
TEST (PipeMessage, TheFuzzedTextsThatAreNotUtf8AreNoReply)
{
    for (const auto* name : { "pipe-frames-non-utf8-text", "pipe-frames-overlong-text" })
    {
        const auto payloads = payloadsReadFrom (FuzzRegressions::input (name));
        ASSERT_EQ (payloads.size(), 1u) << name;
        ASSERT_TRUE (PipeMessage::hasKind (payloads[0], PipeMessageKind::text)) << name;

        const auto text = PipeMessage::textOf (payloads[0]);
        EXPECT_TRUE (text.isEmpty()) << name;
        EXPECT_TRUE (text.fromFirstOccurrenceOf ("numBytesSoFar::", false, false).isEmpty()) << name;
    }
}

TEST (PipeMessage, TextThatIsNotUtf8IsNoReply)
{
    for (const char* foreign : { "numBytesSoFar::12\xf1",                  // a lead byte cut short at the end
                                 "\xf1\xf1\xf1\xf1numBytesSoFar::1",
                                 "\x8a\x8a\x8a",                           // continuation bytes alone
                                 "openMidiIn-\xc3(OK",
                                 "numBytesSoFar::\xc0\x80" "AAAAAAAAAAAAAAAAAAAA", // an overlong terminator
                                 "\xf4\x90\x80\x80" })                     // beyond the last code point
        EXPECT_TRUE (PipeMessage::textOf (textPayloadOf (foreign)).isEmpty())
            << juce::String::toHexString (foreign, (int) std::strlen (foreign));
}

TEST (PipeMessage, Utf8TextIsDecodedExactly)
{
    const juce::String portName (juce::CharPointer_UTF8 ("openMidiIn-P\xc3\xb6rt \xe2\x99\xaa \xf0\x9d\x84\x9e::OK"));

    for (const auto& text : { juce::String ("numBytesSoFar::203800"), portName })
        EXPECT_EQ (PipeMessage::textOf (PipeMessage::text (text)), text);

    EXPECT_TRUE (PipeMessage::textOf (textPayloadOf ("")).isEmpty());
}

TEST (PipeMessage, CarriesOnlyWholeMidiMessages)
{
    struct Case { std::vector<juce::uint8> bytes; bool whole; };
    const Case cases[] = {
        { { 0xC0 }, false },                  // a program change without its number
        { { 0xC0, 0x05 }, true },
        { { 0xB0, 0x20 }, false },            // a controller without its value
        { { 0xB0, 0x20, 0x01 }, true },
        { { 0xE0, 0x00, 0x40 }, true },
        { { 0xF2, 0x01 }, false },            // a song position cut short
        { { 0xC0, 0x85 }, false },            // a status byte where the program number belongs
        { { 0xB0, 0x62, 0x85 }, false },      // ... where a controller's value belongs
        { { 0xB0, 0x90, 0x01 }, false },      // ... where its number belongs
        { { 0xE0, 0x00, 0xC0 }, false },
        { { 0xF2, 0x01, 0x80 }, false },
        { { 0xF0, 0x7E, 0x85, 0xF7 }, true }, // a system-exclusive message is read by its reader
        { { 0xF8 }, true },                   // clock: a status byte is the whole of it
        { { 0xF0, 0x7E, 0xF7 }, true },
        { { 0xF0 }, false },
        { { 0x20, 0x01 }, false },            // no status byte
        { {}, false },
    };

    for (const auto& c : cases)
    {
        const auto payload = PipeMessage::midi (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (PipeMessage::carriesMidi (payload), c.whole) << juce::String::toHexString (c.bytes.data(), (int) c.bytes.size());
    }
}
