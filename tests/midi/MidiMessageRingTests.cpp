/*
 * Checks that the ring hands back messages whole, in order and without loss, first with one thread
 * and then with four threads pushing at once. Refused pushes are part of the plan in both tests.
 * Draining always happens on the test's own thread.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <atomic>
#include <thread>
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

            // One running count goes through all messages, so a lost, repeated or shifted byte
            // shows in the comparison.
            for (auto& byte : message)
                byte = (juce::uint8) (next++ & 0x7F);

            // A push is refused when there is no room, and such a message must not be expected
            // back. The size doubles as the tag, which lets the drain check one against the other.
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
    // The ring is empty by now, so size alone is the reason for the refusal.
    EXPECT_FALSE (ring.push (0, "too big for the ring, whatever else is in it, more than one hundred bytes long, surely", 120));
}

TEST (MidiMessageRing, MessagesOfThreadsPushingAtOnceComeOutWholeAndEachThreadsInOrder)
{
    // Small enough that pushes often find it full and the room keeps wrapping round.
    MidiMessageRing ring (4096);
    constexpr int producers = 4, messagesEach = 20000;
    std::atomic<int> running { producers };
    std::vector<std::thread> threads;

    for (int producer = 0; producer < producers; ++producer)
    {
        threads.emplace_back ([&ring, &running, producer]
        {
            for (int i = 0; i < messagesEach;)
            {
                // Each message repeats its number, in a length of its own.
                const int size = 1 + (i * 13 + producer) % 300;
                // Producer 2 at i = 5 sends 1 + (65 + 2) % 300 = 68 ints, all of them 5. The
                // longest message, 300 ints, still fits the ring.
                std::vector<int> message ((size_t) size, i);

                // The number moves on only after a successful push, so nothing is skipped.
                if (ring.push ((juce::uint8) producer, message.data(), size * (int) sizeof (int)))
                    ++i;
                else
                    std::this_thread::yield();
            }

            --running;
        });
    }

    std::vector<int> next ((size_t) producers, 0);
    int broken = 0;

    const auto take = [&] (juce::uint8 producer, const juce::uint8* data, int size)
    {
        const int expected = next[producer]++;
        std::vector<int> message ((size_t) size / sizeof (int));
        // Copied because the bytes in the ring need not be aligned for an int.
        std::memcpy (message.data(), data, (size_t) size);

        if (message.size() != (size_t) (1 + (expected * 13 + producer) % 300)
            || std::any_of (message.begin(), message.end(), [expected] (int n) { return n != expected; }))
            ++broken;
    };

    // Draining has to go on while the producers run, or they would retry for ever on a full ring.
    while (running > 0)
        ring.drain (take);

    for (auto& thread : threads)
        thread.join();

    // Picks up what was pushed after the last drain in the loop had passed.
    ring.drain (take);
    EXPECT_EQ (broken, 0);
    EXPECT_EQ (next, std::vector<int> ((size_t) producers, messagesEach));
    EXPECT_TRUE (ring.isEmpty());
}
