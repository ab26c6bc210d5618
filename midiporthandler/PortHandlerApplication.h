#pragma once

#include <juce_events/juce_events.h>
#include <deque>
#include "JuceMidiRoute.h"
#include "PipeConnection.h"
#include "PipeListener.h"
#include "PortHandlerRelay.h"

/** The MIDI port handler program: it owns the computer's MIDI ports for one plug-in
    instance, which starts it with the path of a private pipe, and shows no window.

    Arguments: --pipe=<path> (required); --keep-alive-ms=<n> (default 4000) and
    --lost-connection-ms=<n> (default 10000), so that tests need not wait.

    It quits on the first of: the text "quit" from the plug-in; a keep-alive that could not
    be written (no plug-in connected, or it has gone); the lost-connection time after the
    plug-in went away; the system asking it to. */
class PortHandlerApplication final : public juce::JUCEApplicationBase,
                                     private juce::MultiTimer,
                                     private juce::AsyncUpdater,
                                     private PipeConnection::Listener
{
public:
    PortHandlerApplication() = default;

    const juce::String getApplicationName() override      { return "Qln 52 MidiPortHandler"; }
    const juce::String getApplicationVersion() override   { return "1.0.0"; }
    bool moreThanOneInstanceAllowed() override            { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;
    void anotherInstanceStarted (const juce::String&) override {}
    void suspended() override {}
    void resumed() override {}
    void unhandledException (const std::exception*, const juce::String&, int) override {}

private:
    enum TimerId { lostConnectionTimer = 1, keepAliveTimer = 2, acceptTimer = 3 };

    void timerCallback (int timerId) override;
    void acceptPlugin();
    void sendKeepAlive();

    void messageReceived (const juce::MemoryBlock& payload) override;
    void connectionLost() override;
    void handleAsyncUpdate() override;

    bool writeToPlugin (const juce::MemoryBlock& payload);
    void closePorts();

    JuceMidiRoute ports;
    std::unique_ptr<PortHandlerRelay> relay;
    std::unique_ptr<PipeListener> listener;
    int lostConnectionMilliseconds = 10000;

    std::mutex connectionMutex;                // the MIDI input thread writes to the plug-in too
    std::unique_ptr<PipeConnection> connection;

    std::mutex queueMutex;                     // the pipe's reading thread hands over to the message thread
    std::deque<juce::MemoryBlock> received;
    bool lost = false;
};
