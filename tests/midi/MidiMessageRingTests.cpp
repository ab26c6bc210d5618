#include <gtest/gtest.h>
#include <vector>
#include "MidiMessageRing.h"

TEST (MidiMessageRing, MessagesComeOutWholeAndInOrderAcrossTheWrap)
{
    // A small ring, so that headers and bytes keep falling across its end.
    MidiMessageRing ring (101);
    std::vector<std::vector<juce::uint8>> sent, received;
    int next = 0;

    for (int round = 0; round < 200; ++round)
    {
        for (int size : { 1, 7, 23, 3 })
        {
            std::vector<juce::uint8> message ((size_t) size);

            for (auto& byte : message)
                byte = (juce::uint8) (next++ & 0x7F);

            if (ring.push ((juce::uint8) size, message.data(), size))
                sent.push_back (message);
        }

        ring.drain ([&received] (juce::uint8 tag, const juce::uint8* data, int size)
        {
            EXPECT_EQ (tag, size);
            received.emplace_back (data, data + size);
        });
    }

    EXPECT_EQ (received, sent);
    EXPECT_TRUE (ring.isEmpty());
    EXPECT_FALSE (ring.push (0, "too big for the ring, whatever else is in it, more than one hundred bytes long, surely", 120));
}
