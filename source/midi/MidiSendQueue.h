#pragma once

#include <juce_events/juce_events.h>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#include "MidiMessageRing.h"

/** Carries every message for the instrument from whichever thread produces it (the host's
    audio thread among them) to one sending thread, in order: a background thread every 2 ms,
    or flush(), hands the queued messages to the sender. The background thread starts with
    the first message that is to leave: a host holds many instances that never talk to the
    instrument, and each would otherwise pay for a thread that wakes every 2 ms. */
class MidiSendQueue
{
public:
    using Sender = std::function<void (const juce::uint8* data, int size)>;

    explicit MidiSendQueue (Sender sender, int capacityBytes = 1 << 18);
    ~MidiSendQueue();

    /** False when the message does not fit; safe on the audio thread. */
    bool push (const void* data, int size) noexcept
    {
        if (! ring.push (0, data, size))
            return false;

        pushed += size;
        return true;
    }

    /** Bytes queued since the start, and of them the bytes handed to the sender: a message
        has left once bytesSent() reaches the bytesPushed() read right after its push. */
    juce::int64 bytesPushed() const noexcept   { return pushed.load(); }
    juce::int64 bytesSent() const noexcept     { return sent.load(); }

    /** Calls `whenSent` once, as soon as bytesSent() reaches `ticket`: on the thread that hands
        the last of those bytes to the sender, or at once on the calling thread when they have
        left already. Whoever waits for a message to leave is told instead of looking. */
    void callWhenSent (juce::int64 ticket, std::function<void()> whenSent);

    /** Starts the background sending unless it runs already or the queue was stopped.
        Starting a thread can wait on the system, so never call it on the audio thread:
        what that thread pushes waits until the next call made elsewhere. */
    void startSending();
    bool isSending() const noexcept            { return started.load(); }

    /** Sends everything queued so far, on the calling thread; nothing while held. */
    void flush();

    /** Keeps what is queued from now on (and what was queued before) in the queue until
        release(): for a route that is about to open again, which would drop it meanwhile.
        Waits for a hand-over already under way, so never call it on the audio thread. */
    void hold();
    void release();

    /** Stops the background sending; what is still queued is sent by the next flush(). */
    void stop();

private:
    void sendEveryTwoMilliseconds();
    void callThoseSent();

    struct SentWaiter
    {
        juce::int64 ticket;
        std::function<void()> call;
    };

    Sender sender;
    MidiMessageRing ring;
    // Taken around each hand-over, so that a hold never begins while one is under way.
    std::mutex handOverLock;
    std::atomic<bool> held { false };
    std::atomic<juce::int64> pushed { 0 }, sent { 0 };

    // Each flush looks at the flag alone; the lock is taken only while someone waits.
    std::mutex waitersLock;
    std::vector<SentWaiter> waiters;
    std::atomic<bool> anyWaiting { false };

    // A thread of our own rather than a framework timer: stopping one of those sleeps in
    // 2 ms steps until it has gone, which every processor paid when it was destroyed.
    std::mutex stopLock;
    std::condition_variable stopRequested;
    bool stopping = false;
    std::atomic<bool> started { false };
    std::thread sendingThread;

    JUCE_DECLARE_NON_COPYABLE (MidiSendQueue)
};
