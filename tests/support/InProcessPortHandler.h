#pragma once

#include <gtest/gtest.h>
#include "MemoryMidiRoute.h"
#include "PipeConnection.h"
#include "PipeListener.h"
#include "PipeMessage.h"
#include "PortHandlerRelay.h"
#include "PrivatePipeFolder.h"

/** The port handler's relay behind a real pipe inside the test process, with made-up ports,
    so a client can be tested against it with an emulated instrument on those ports. Messages
    are handled on the pipe's reading thread; a port that will not open is tried twice. */
class InProcessPortHandler final : private PipeConnection::Listener,
                                   private juce::Thread
{
public:
    InProcessPortHandler (juce::StringArray inputs, juce::StringArray outputs)
        : Thread ("In-process port handler"),
          ports (std::move (inputs), std::move (outputs)),
          listener (folder.getPipePath()),
          relay (ports, [this] (const juce::MemoryBlock& payload) { return writeToPlugin (payload); }, { 2, 0 })
    {
        EXPECT_TRUE (listener.isListening());
        startThread();
    }

    ~InProcessPortHandler() override
    {
        stopThread (-1);
        std::unique_ptr<PipeConnection> closing;
        {
            // Closed outside the lock: its reading thread may be writing a reply.
            const std::lock_guard<std::mutex> lock (connectionMutex);
            closing = std::move (connection);
        }
    }

    juce::File getPipePath() const   { return folder.getPipePath(); }
    bool hasQuit() const             { return quitReceived; }

    /** The reply to the next port request is held back and written just before the reply to
        the request after it, as a handler busy for longer than its client waits answers. */
    void answerNextRequestLate()     { replyHeldBack = true; }
    /** The reply to the next port request is written twice, as a handler that lost count would. */
    void answerNextRequestTwice()    { replyDoubled = true; }

    /** Writes a payload to the plug-in as the handler's program would, whatever it holds. */
    bool sendToPlugin (const juce::MemoryBlock& payload)
    {
        const std::lock_guard<std::mutex> lock (connectionMutex);
        return connection != nullptr && connection->send (payload);
    }

    MemoryMidiRoute ports;

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            if (const int peer = listener.acceptPeer(); peer >= 0)
            {
                const std::lock_guard<std::mutex> lock (connectionMutex);
                connection = std::make_unique<PipeConnection> (peer, static_cast<PipeConnection::Listener&> (*this));
                return;
            }

            sleep (2);
        }
    }

    bool writeToPlugin (const juce::MemoryBlock& payload)
    {
        const std::lock_guard<std::mutex> lock (connectionMutex);

        if (isPortReply (payload))
        {
            if (replyHeldBack.exchange (false))
            {
                lateReply = payload;
                return true;
            }

            if (! lateReply.isEmpty() && connection != nullptr)
                connection->send (std::exchange (lateReply, {}));

            if (replyDoubled.exchange (false) && connection != nullptr)
                connection->send (payload);
        }

        return connection != nullptr && connection->send (payload);
    }

    static bool isPortReply (const juce::MemoryBlock& payload)
    {
        return PipeMessage::hasKind (payload, PipeMessageKind::text) && PipeMessage::textOf (payload).startsWith ("openMidi");
    }

    void messageReceived (const juce::MemoryBlock& payload) override
    {
        if (relay.handleMessage (payload) == PortHandlerRelay::Outcome::quit)
            quitReceived = true;
    }

    void connectionLost() override {}

    PrivatePipeFolder folder;
    PipeListener listener;
    PortHandlerRelay relay;
    std::mutex connectionMutex;
    std::unique_ptr<PipeConnection> connection;
    std::atomic<bool> quitReceived { false }, replyHeldBack { false }, replyDoubled { false };
    juce::MemoryBlock lateReply;   // with connectionMutex held
};
