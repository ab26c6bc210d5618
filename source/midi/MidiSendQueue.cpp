/*
 * Messages pushed into the ring leave through flush(), called by the background loop or by another
 * thread. The hand-over lock covers the held check and the drain together, and callbacks waiting
 * for a byte count run after it is released. Stopping is final: once stop() has set the flag,
 * startSending() starts nothing more.
 */
#include "MidiSendQueue.h"
#include <algorithm>
#include <iterator>

MidiSendQueue::MidiSendQueue (Sender s, int capacityBytes)
    : sender (std::move (s)), ring (capacityBytes)
{
}

MidiSendQueue::~MidiSendQueue()
{
    stop();
}

void MidiSendQueue::startSending()
{
    if (started)
        return;

    const std::scoped_lock lock (stopLock);

    // Looked at again under the lock, so two callers that both saw started as false cannot start
    // two threads.
    if (stopping || sendingThread.joinable())
        return;

    sendingThread = std::thread ([this] { sendEveryTwoMilliseconds(); });
    started = true;
}

void MidiSendQueue::stop()
{
    {
        const std::scoped_lock lock (stopLock);
        stopping = true;
    }

    stopRequested.notify_one();

    if (sendingThread.joinable())
        sendingThread.join();
}

void MidiSendQueue::sendEveryTwoMilliseconds()
{
    std::unique_lock lock (stopLock);

    while (! stopRequested.wait_for (lock, std::chrono::milliseconds (2), [this] { return stopping; }))
    {
        lock.unlock();
        flush();
        lock.lock();
    }
}

void MidiSendQueue::flush()
{
    {
        const std::scoped_lock lock (handOverLock);

        if (held)
            return;

        ring.drain ([this] (juce::uint8, const juce::uint8* data, int size) { sender (data, size); sent += size; });
    }

    callThoseSent();
}

void MidiSendQueue::hold()
{
    const std::scoped_lock lock (handOverLock);
    held = true;
}

void MidiSendQueue::release()
{
    held = false;
}

void MidiSendQueue::callWhenSent (juce::int64 ticket, std::function<void()> whenSent)
{
    {
        const std::scoped_lock lock (waitersLock);
        waiters.push_back ({ ticket, std::move (whenSent) });
        // Set before sent is read, while a flush raises sent before it reads this flag, so at
        // least one of the two sees the other's change.
        anyWaiting = true;
    }

    // The bytes may have left before the waiter was stored, with no flush to come.
    callThoseSent();
}

void MidiSendQueue::callThoseSent()
{
    if (! anyWaiting)
        return;

    std::vector<SentWaiter> due;
    {
        const std::scoped_lock lock (waitersLock);
        const auto sentSoFar = sent.load();
        // With 10 bytes sent, tickets 12, 10 and 6 split into 12, which stays, and 10 and 6, which
        // are called in that order.
        const auto stillWaiting = std::stable_partition (waiters.begin(), waiters.end(),
                                                         [sentSoFar] (const SentWaiter& w) { return w.ticket > sentSoFar; });
        std::move (stillWaiting, waiters.end(), std::back_inserter (due));
        waiters.erase (stillWaiting, waiters.end());
        anyWaiting = ! waiters.empty();
    }

    // Called outside the lock, so a waiter may wait again.
    for (auto& waiter : due)
        waiter.call();
}
