#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>
#include "PipeConnection.h"
#include "PipeMessage.h"

/** The far end of a pipe in a test: it keeps every payload it receives and lets the test
    wait for them, and for the connection to be lost. */
class RecordingPipePeer final : public PipeConnection::Listener
{
public:
    void messageReceived (const juce::MemoryBlock& payload) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        payloads.push_back (payload);
        changed.notify_all();
    }

    void connectionLost() override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        lost = true;
        changed.notify_all();
    }

    /** Waits until a Text payload arrives that is not one already taken, and returns it
        ("" after the time-out). Payloads of other kinds are skipped. */
    juce::String nextText (int timeoutMilliseconds = 5000)
    {
        std::unique_lock<std::mutex> lock (mutex);
        juce::String text;

        changed.wait_for (lock, std::chrono::milliseconds (timeoutMilliseconds), [&]
        {
            for (; taken < payloads.size(); ++taken)
                if (PipeMessage::hasKind (payloads[taken], PipeMessageKind::text))
                {
                    text = PipeMessage::textOf (payloads[taken++]);
                    return true;
                }

            return false;
        });

        return text;
    }

    bool waitForPayloads (size_t count, int timeoutMilliseconds)
    {
        std::unique_lock<std::mutex> lock (mutex);
        return changed.wait_for (lock, std::chrono::milliseconds (timeoutMilliseconds), [&] { return payloads.size() >= count; });
    }

    bool waitUntilLost (int timeoutMilliseconds)
    {
        std::unique_lock<std::mutex> lock (mutex);
        return changed.wait_for (lock, std::chrono::milliseconds (timeoutMilliseconds), [this] { return lost; });
    }

    std::vector<juce::MemoryBlock> getPayloads()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return payloads;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<juce::MemoryBlock> payloads;
    size_t taken = 0;
    bool lost = false;
};
