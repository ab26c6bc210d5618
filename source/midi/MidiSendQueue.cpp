#include "MidiSendQueue.h"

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
    ring.drain ([this] (juce::uint8, const juce::uint8* data, int size) { sender (data, size); sent += size; });
}
