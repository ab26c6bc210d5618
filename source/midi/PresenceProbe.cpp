/*
 * Looks for an open editor on a worker thread and reports a find on the message thread. poll sets
 * lookRequested and wakes run, which tries the endpoints in turn and clears the flag when the look
 * is over. A look that finds nothing calls nothing.
 */
#include "PresenceProbe.h"
#include "PresencePipeEndpoint.h"

namespace
{
    /** A client end with the framework's default message header, as the editors' ends use.
        Its callbacks are not needed, and they run off the message thread. */
    struct ProbeConnection final : juce::InterprocessConnection
    {
        ProbeConnection() : juce::InterprocessConnection (false) {}
        // Disconnects while the overrides still exist, since the connection's own thread may be
        // calling them.
        ~ProbeConnection() override   { disconnect(); }

        void connectionMade() override {}
        void connectionLost() override {}
        void messageReceived (const juce::MemoryBlock&) override {}
    };
}

PresenceProbe::PresenceProbe (std::function<void()> onFound)
    : juce::Thread ("Presence probe"), onEditorFound (std::move (onFound))
{
    startThread();
}

PresenceProbe::~PresenceProbe()
{
    // The flag comes before the wake-up, so a worker sleeping without a time-out wakes to find it
    // set.
    signalThreadShouldExit();
    notify();
    stopThread (2000);
    cancelPendingUpdate();
}

void PresenceProbe::poll()
{
    // exchange returns the old value, so only the poll that turns the flag on wakes the worker.
    if (! lookRequested.exchange (true))
        notify();
}

bool PresenceProbe::anEditorAnswers()
{
    for (const auto& endpointPath : PresencePipeEndpoint::listEndpoints())
        if (PresencePipeEndpoint::ownerMayBeAlive (endpointPath) && endpointAnswers (endpointPath))
            return true;

    return false;
}

bool PresenceProbe::endpointAnswers (const juce::String& endpointPath)
{
    ProbeConnection connection;
    return connection.connectToPipe (endpointPath, writeTimeoutMilliseconds) && connection.sendMessage ({});
}

void PresenceProbe::run()
{
    while (! threadShouldExit())
    {
        if (! lookRequested.load())
        {
            // A notify that arrives between the test and this wait is kept, and the wait then
            // returns at once.
            wait (-1);
            continue;
        }

        if (anEditorAnswers())
            triggerAsyncUpdate();

        lookRequested = false;
    }
}

void PresenceProbe::handleAsyncUpdate()
{
    if (onEditorFound != nullptr)
        onEditorFound();
}
