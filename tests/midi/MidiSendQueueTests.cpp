/*
 * Checks when, how often and on which thread a queue reports that the bytes up to a ticket have
 * been sent.
 */
#include <gtest/gtest.h>
#include <thread>
#include <vector>
#include "MidiSendQueue.h"

namespace
{
    const juce::uint8 restore[] = { 0xF0, 0x04, 0x0C, 0x1D, 0xF7 };

    /** A queue whose sender only counts: nothing sends in the background, so every byte
        leaves at a flush the test makes. */
    struct CountingQueue
    {
        // The sender holds a pointer to this struct, so the struct must stay where it was made.
        MidiSendQueue queue { [this] (const juce::uint8*, int size) { handedOver += size; } };
        int handedOver = 0;
    };
}

TEST (MidiSendQueue, SaysOnceWhenTheBytesOfATicketHaveLeft)
{
    CountingQueue q;
    q.queue.push (restore, sizeof (restore));
    // The ticket is simply the count of bytes pushed so far.
    const auto ticket = q.queue.bytesPushed();
    std::vector<int> handedOverWhenCalled;
    std::vector<std::thread::id> calledOn;

    q.queue.callWhenSent (ticket, [&]
    {
        handedOverWhenCalled.push_back (q.handedOver);
        calledOn.push_back (std::this_thread::get_id());
    });
    EXPECT_TRUE (handedOverWhenCalled.empty()) << "queued is not sent";

    std::thread flusher ([&] { q.queue.flush(); });
    // Read before the join, since a joined thread no longer has an ID.
    const auto flusherId = flusher.get_id();
    flusher.join();
    // A callback that was kept would run again at this second flush.
    q.queue.push (restore, sizeof (restore));
    q.queue.flush();

    EXPECT_EQ (handedOverWhenCalled, std::vector<int> { (int) sizeof (restore) }) << "once, right after the bytes left";
    EXPECT_EQ (calledOn, std::vector<std::thread::id> { flusherId }) << "on the thread that sent them";
}

TEST (MidiSendQueue, AnswersAtOnceForBytesThatHaveLeftAlready)
{
    CountingQueue q;
    q.queue.push (restore, sizeof (restore));
    q.queue.flush();
    int calls = 0;

    // No flush follows, so the call has to come from within callWhenSent.
    q.queue.callWhenSent (q.queue.bytesPushed(), [&] { ++calls; });

    EXPECT_EQ (calls, 1);
}
