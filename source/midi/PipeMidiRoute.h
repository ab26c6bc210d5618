#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include "MidiRoute.h"
#include "PipeConnection.h"
#include "PortHandlerProcess.h"

/** The MIDI route through the port handler program: the handler owns the ports, this side
    sends it port requests and MIDI over the pipe and delivers what it reports from the
    instrument's input. The keyboard controller's input never comes back here: the handler
    passes it straight to the output. Port lists are the computer's own, as the processor
    would list them; the handler is asked for ports by name. */
class PipeMidiRoute final : public MidiRoute,
                            private PipeConnection::Listener
{
public:
    /** The computer's port lists and whether it has a MIDI system at all: the handler runs
        on the same computer, so without one it has no port to offer either. An empty
        midiSystem counts as present. */
    struct PortLists
    {
        std::function<juce::StringArray()> inputs, outputs;
        std::function<bool()> midiSystem;
        static PortLists system();
    };

    /** Installs the embedded handler as this file (when it is not already an intact copy),
        starts it and connects to it. Null at once, with outcome saying why, when the handler
        could not be installed or started: nobody would ever serve its pipe. */
    static std::unique_ptr<PipeMidiRoute> startHandler (const juce::File& program, juce::Result& outcome);

    /** Longer than the handler's own retries for a port it cannot open (about a second). */
    static constexpr std::chrono::milliseconds defaultReplyTimeout { 3000 };

    /** Probes the handler listening at pipePath: up to 101 tries, 10 ms apart, to connect
        and send "init". The handler process, when given, is told to quit on destruction.
        A port request whose answer takes longer than replyTimeout counts as refused. */
    explicit PipeMidiRoute (const juce::File& pipePath, PortLists lists = PortLists::system(),
                            std::unique_ptr<PortHandlerProcess> handler = nullptr,
                            std::chrono::milliseconds replyTimeout = defaultReplyTimeout);
    ~PipeMidiRoute() override;

    /** Whether the probe got through and the handler is still there. */
    bool isConnected() const;

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    bool hasMidiSystem() override;

    /** Asks the handler for the port and waits for its answer (a port it cannot open takes
        it about a second of retries), so that a refusal is reported as a failure. */
    bool openInput (Input input, int portIndex) override;
    void closeInput (Input input) override;
    bool isInputOpen (Input input) const override;
    bool isOutputOpen() const override;

private:
    bool sendNow (const juce::MidiMessage& message) override;
    bool replaceOutput (int portIndex) override;
    void releaseOutput() override;

    void messageReceived (const juce::MemoryBlock& payload) override;
    void connectionLost() override;

    bool probe (const juce::File& pipePath);
    bool sendText (const juce::String& text);
    /** Sends a request and waits for its own reply, which must start with replyPrefix; true
        for "OK". The handler answers its requests one by one in the order they came, so the
        n-th reply is the n-th request's: a reply to an earlier request that was given up on
        is dropped. */
    bool request (const juce::String& text, const juce::String& replyPrefix);
    void handleText (const juce::String& text);
    void replyArrivedFromHandler (const juce::String& text);

    std::unique_ptr<PortHandlerProcess> handler;
    const PortLists lists;
    juce::StringArray inputNames, outputNames;
    std::unique_ptr<PipeConnection> connection;
    std::atomic<bool> instrumentInputOpen { false }, keyboardInputOpen { false }, outputOpen { false };

    const std::chrono::milliseconds replyTimeout;
    std::mutex replyMutex;
    std::condition_variable replyArrived;
    juce::uint64 requestsSent = 0, repliesReceived = 0;   // with replyMutex held
    juce::String awaitedReply;                             // the reply numbered requestsSent, once it came

    JUCE_DECLARE_NON_COPYABLE (PipeMidiRoute)
};
