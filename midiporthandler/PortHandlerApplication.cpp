/*
 * Runs the port handler's life: it accepts one plug-in on the pipe, feeds that plug-in's messages
 * to the relay and writes the relay's answers back. Payloads and the loss of the connection arrive
 * through callbacks that only queue them and trigger an async update; handleAsyncUpdate then does
 * the work on the message thread. Timers drive accepting, the keep-alive and the wait after a
 * loss. connectionMutex guards the connection, queueMutex the queue and the lost flag.
 */
#include "PortHandlerApplication.h"

namespace
{
    int millisecondsOption (const juce::ArgumentList& arguments, const char* option, int fallback)
    {
        const auto value = arguments.getValueForOption (option);
        // Only plain digits count: "250" gives 250, while "-5", "2s" or a missing option gives the
        // fallback.
        return value.containsOnly ("0123456789") && value.isNotEmpty() ? value.getIntValue() : fallback;
    }
}

void PortHandlerApplication::initialise (const juce::String&)
{
    const juce::ArgumentList arguments (getApplicationName(), getCommandLineParameterArray());
    lostConnectionMilliseconds = millisecondsOption (arguments, "--lost-connection-ms", 10000);

    relay = std::make_unique<PortHandlerRelay> (ports, [this] (const juce::MemoryBlock& payload) { return writeToPlugin (payload); });
    listener = std::make_unique<PipeListener> (juce::File (arguments.getValueForOption ("--pipe")));

    // Without a pipe nobody can connect, and the first keep-alive ends the program.
    startTimer (acceptTimer, 10);
    startTimer (keepAliveTimer, millisecondsOption (arguments, "--keep-alive-ms", 4000));
}

void PortHandlerApplication::shutdown()
{
    stopTimer (keepAliveTimer);
    stopTimer (acceptTimer);
    stopTimer (lostConnectionTimer);
    cancelPendingUpdate();
    {
        // A MIDI input may be writing at this moment. Once the lock is released, writeToPlugin
        // finds no connection and returns false.
        const std::lock_guard<std::mutex> lock (connectionMutex);
        connection.reset();
    }
    // The relay detaches itself from the ports in its destructor, so it goes before they are
    // closed.
    relay.reset();
    listener.reset();
    closePorts();
}

void PortHandlerApplication::systemRequestedQuit()
{
    closePorts();
    quit();
}

void PortHandlerApplication::closePorts()
{
    ports.closeInput (MidiRoute::Input::instrument);
    ports.closeInput (MidiRoute::Input::keyboardController);
    ports.closeOutput();
}

void PortHandlerApplication::timerCallback (int timerId)
{
    if (timerId == acceptTimer)
        acceptPlugin();
    else if (timerId == keepAliveTimer)
        sendKeepAlive();
    else if (timerId == lostConnectionTimer)
    {
        stopTimer (lostConnectionTimer);
        quit();
    }
}

void PortHandlerApplication::acceptPlugin()
{
    const int peer = listener != nullptr ? listener->acceptPeer() : -1;

    if (peer < 0)
        return;

    {
        const std::lock_guard<std::mutex> lock (connectionMutex);
        connection = std::make_unique<PipeConnection> (peer, static_cast<PipeConnection::Listener&> (*this));
    }

    // One plug-in per handler: nobody else may join once it is connected.
    listener.reset();
    stopTimer (acceptTimer);
    stopTimer (lostConnectionTimer);
}

void PortHandlerApplication::sendKeepAlive()
{
    // Before a plug-in connects this write fails too, so with the default interval a plug-in has
    // about 4 seconds to join.
    if (! writeToPlugin (PortHandlerRelay::keepAlive()))
    {
        stopTimer (keepAliveTimer);
        quit();
    }
}

bool PortHandlerApplication::writeToPlugin (const juce::MemoryBlock& payload)
{
    const std::lock_guard<std::mutex> lock (connectionMutex);
    return connection != nullptr && connection->send (payload);
}

//==============================================================================
void PortHandlerApplication::messageReceived (const juce::MemoryBlock& payload)
{
    const std::lock_guard<std::mutex> lock (queueMutex);
    received.push_back (payload);
    // Several triggers may merge into one update, which is why handleAsyncUpdate drains the whole
    // queue.
    triggerAsyncUpdate();
}

void PortHandlerApplication::connectionLost()
{
    const std::lock_guard<std::mutex> lock (queueMutex);
    lost = true;
    triggerAsyncUpdate();
}

void PortHandlerApplication::handleAsyncUpdate()
{
    for (;;)
    {
        juce::MemoryBlock payload;
        {
            // Held only while taking one payload: handling it may block for about a second while a
            // port is retried, and messageReceived must still be able to queue.
            const std::lock_guard<std::mutex> lock (queueMutex);

            if (received.empty())
                break;

            payload = std::move (received.front());
            received.pop_front();
        }

        if (relay->handleMessage (payload) == PortHandlerRelay::Outcome::quit)
        {
            quit();
            return;
        }
    }

    const std::lock_guard<std::mutex> lock (queueMutex);

    // Looked at only once the queue is empty, so messages that came before the loss are handled
    // first. The exchange clears the flag, so one loss starts the timer once.
    if (std::exchange (lost, false))
        startTimer (lostConnectionTimer, lostConnectionMilliseconds);
}
