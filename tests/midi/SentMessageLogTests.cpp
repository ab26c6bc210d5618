/*
 * Tests a log that recognises sent messages when they come back as echoes: remember() notes bytes
 * and a time, and takeEcho() answers true once for a matching send within the window. Times are
 * passed in as plain millisecond numbers, so the window's limits and the wrap of the 32-bit clock
 * are tried without waiting. The last test uses one log from three threads, with one sending and
 * two competing for the same echoes.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>
#include "SentMessageLog.h"

namespace
{
    constexpr auto window = SentMessageLog::echoWindowMilliseconds;

    struct Bytes
    {
        std::vector<juce::uint8> data;
        int size() const   { return (int) data.size(); }
    };

    const Bytes parameter { { 0xF0, 0x04, 0x0C, 0x37, 0x01, 0x03, 0x73, 0x40, 0x00, 0xF7 } };
    // Differs from parameter in a single byte near the end, while shorterController is the start
    // of controller, so neither equal length nor an equal beginning is enough for a match.
    const Bytes otherValue { { 0xF0, 0x04, 0x0C, 0x37, 0x01, 0x03, 0x73, 0x40, 0x01, 0xF7 } };
    const Bytes controller { { 0xB0, 0x63, 0x03 } };
    const Bytes shorterController { { 0xB0, 0x63 } };
}

TEST (SentMessageLog, EachSendIsTakenAsEchoedOnceAndOnlyByTheSameBytes)
{
    SentMessageLog log;
    log.remember (parameter.data.data(), parameter.size(), 1000);
    log.remember (controller.data.data(), controller.size(), 1001);
    log.remember (parameter.data.data(), parameter.size(), 1002);

    EXPECT_FALSE (log.takeEcho (otherValue.data.data(), otherValue.size(), 1003));
    EXPECT_FALSE (log.takeEcho (shorterController.data.data(), shorterController.size(), 1003));
    EXPECT_TRUE (log.takeEcho (parameter.data.data(), parameter.size(), 1003));
    EXPECT_TRUE (log.takeEcho (controller.data.data(), controller.size(), 1003));
    EXPECT_TRUE (log.takeEcho (parameter.data.data(), parameter.size(), 1003));

    for (const auto* sent : { &parameter, &controller })
        EXPECT_FALSE (log.takeEcho (sent->data.data(), sent->size(), 1004)) << "every send has had its echo";
}

TEST (SentMessageLog, AnEchoIsLookedForOnlyWithinTheWindowAfterItsSend)
{
    struct Case { const char* what; std::uint32_t sentAt, arrivedAt; bool taken; };
    // The last case needs unsigned subtraction: 0x00000010 - 0xFFFFFF00 is 0x110, so 272
    // milliseconds have passed. In the case before it, the arrival is 10 milliseconds earlier than
    // the send and still counts.
    const Case cases[] = {
        { "at once", 5000, 5000, true },
        { "at the end of the window", 5000, 5000 + window, true },
        { "just after it", 5000, 5000 + window + 1, false },
        { "long after", 5000, 5000 + 100 * window, false },
        { "remembered after the arrival read its clock", 5000, 4990, true },
        { "across the clock's wrap", 0xFFFFFF00u, 0x00000010u, true },
    };

    for (const auto& c : cases)
    {
        SentMessageLog log;
        log.remember (parameter.data.data(), parameter.size(), c.sentAt);
        EXPECT_EQ (log.takeEcho (parameter.data.data(), parameter.size(), c.arrivedAt), c.taken) << c.what;
    }

    // The oldest of the window counts first, so the later send is still there for its own echo.
    SentMessageLog log;
    log.remember (parameter.data.data(), parameter.size(), 1000);
    log.remember (parameter.data.data(), parameter.size(), 1000 + window);
    EXPECT_TRUE (log.takeEcho (parameter.data.data(), parameter.size(), 1000 + window));
    // Holds only if the previous call took the send from 1000. The one from 1000 + window is now
    // exactly one window old, the last age accepted; the older would be twice that.
    EXPECT_TRUE (log.takeEcho (parameter.data.data(), parameter.size(), 1000 + 2 * window));
}

TEST (SentMessageLog, AForgottenSendAndOneFarBehindTheNewestHaveNoEcho)
{
    SentMessageLog log;
    log.forget (log.remember (parameter.data.data(), parameter.size(), 1000));
    EXPECT_FALSE (log.takeEcho (parameter.data.data(), parameter.size(), 1001));

    log.remember (controller.data.data(), controller.size(), 1001);

    // As many sends as the log has places push out the controller message. At 1003 it is only 2
    // milliseconds old, so age cannot be the reason it is missing.
    for (int i = 0; i < SentMessageLog::capacity; ++i)
        log.remember (parameter.data.data(), parameter.size(), 1002);

    EXPECT_FALSE (log.takeEcho (controller.data.data(), controller.size(), 1003)) << "its place was taken";
    EXPECT_TRUE (log.takeEcho (parameter.data.data(), parameter.size(), 1003));
}

TEST (SentMessageLog, ThreadsTakingEchoesWhileMessagesAreSentTakeEachSendOnce)
{
    constexpr int sends = 5000;
    SentMessageLog log;
    std::atomic<int> remembered { 0 }, taken { 0 };
    std::atomic<bool> sending { true };

    // Each message is sent once, and then comes back twice, on two threads: one of them wins.
    const auto messageOf = [] (int n)
    {
        // Splits n into groups of seven bits, since MIDI data bytes stay below 0x80: 4999 becomes
        // 0, 39 and 7. Each n in the test thus has bytes of its own.
        return std::vector<juce::uint8> { 0xF0, 0x04, 0x0C, 0x37, 0x01, (juce::uint8) (n >> 14 & 0x7F),
                                          (juce::uint8) (n >> 7 & 0x7F), (juce::uint8) (n & 0x7F), 0x00, 0xF7 };
    };

    const auto takeAll = [&]
    {
        // sending is cleared only after the last message was counted, so a thread that sees it
        // false also sees the final count and still works through the rest.
        for (int n = 0; sending || n < remembered;)
        {
            if (n >= remembered)
            {
                std::this_thread::yield();
                continue;
            }

            const auto message = messageOf (n++);

            if (log.takeEcho (message.data(), (int) message.size(), 0))
                ++taken;
        }
    };

    std::thread first (takeAll), second (takeAll);

    for (int n = 0; n < sends; ++n)
    {
        const auto message = messageOf (n);
        log.remember (message.data(), (int) message.size(), 0);
        // Counted after remember(), so that no thread looks for a message the log does not have
        // yet.
        ++remembered;

        // Never further ahead than the log keeps: a send is echoed before the log forgets it.
        while (n - taken > SentMessageLog::capacity / 2)
            std::this_thread::yield();
    }

    sending = false;
    first.join();
    second.join();
    EXPECT_EQ (taken, sends);
}
