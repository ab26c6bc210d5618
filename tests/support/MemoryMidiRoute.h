#pragma once

#include "MidiRoute.h"
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

/** A MIDI route with made-up ports: it records what is opened and sent, and delivers
    whatever a test feeds it as if a port had received it. */
class MemoryMidiRoute final : public MidiRoute
{
public:
    MemoryMidiRoute (juce::StringArray inputs = {}, juce::StringArray outputs = {})
        : inputNames (std::move (inputs)), outputNames (std::move (outputs)) {}

    juce::StringArray getInputNames() override   { return inputNames; }
    juce::StringArray getOutputNames() override  { return outputNames; }
    bool hasMidiSystem() override                { return midiSystem; }

    bool openInput (Input input, int portIndex) override
    {
        openInputs[index (input)] = juce::isPositiveAndBelow (portIndex, inputNames.size()) ? portIndex : -1;
        return isInputOpen (input);
    }

    void closeInput (Input input) override             { openInputs[index (input)] = -1; }
    bool isInputOpen (Input input) const override      { return openInputs[index (input)] >= 0; }
    bool isOutputOpen() const override                 { return openOutput >= 0; }

    /** The list position of the open port, -1 when closed. */
    int openInputIndex (Input input) const             { return openInputs[index (input)]; }
    int openOutputIndex() const                        { return openOutput; }

    void receive (Input input, const juce::MidiMessage& message)   { deliver (input, message); }

    /** The first size bytes of a long system-exclusive message still on its way, as a port reports them. */
    void receivePartialSysex (Input input, const juce::uint8* data, int size, double time)
    {
        deliverPartialSysex (input, data, size, time);
    }

    /** Called with every message sent, after it is recorded (an emulated instrument listens here).
        Once this returns, the previous hook is never called again. */
    void setSendHook (std::function<void (const juce::MidiMessage&)> hook)
    {
        const std::lock_guard<std::mutex> lock (hookMutex);
        sendHook = std::move (hook);
    }

    /** The millisecond counter when the first message beginning with these bytes (as upper-case
        hex) left since the last forgetSendTimes(); 0 when none has. Safe while the sending
        thread is still sending, which `sent` is not. */
    double whenSent (const juce::String& hexStart) const
    {
        const std::lock_guard<std::mutex> lock (timesMutex);

        for (const auto& [start, atMs] : sendTimes)
            if (start.startsWith (hexStart))
                return atMs;

        return 0.0;
    }

    void forgetSendTimes()
    {
        const std::lock_guard<std::mutex> lock (timesMutex);
        sendTimes.clear();
    }

    /** While held, the sending thread waits before each message, as with a port slow to take
        it: nothing more leaves until the hold ends. Release before the processor goes, and do
        not flush from the test's thread meanwhile. */
    void holdSending (bool shouldHold)
    {
        {
            const std::lock_guard<std::mutex> lock (holdMutex);
            held = shouldHold;
        }

        holdEnded.notify_all();
    }

    juce::StringArray inputNames, outputNames;
    bool midiSystem = true;
    std::vector<juce::MidiMessage> sent;

private:
    static size_t index (Input input)   { return input == Input::instrument ? 0 : 1; }

    bool sendNow (const juce::MidiMessage& message) override
    {
        {
            std::unique_lock<std::mutex> lock (holdMutex);
            holdEnded.wait (lock, [this] { return ! held; });
        }

        sent.push_back (message);
        recordSendTime (message);
        const std::lock_guard<std::mutex> lock (hookMutex);

        if (sendHook)
            sendHook (message);

        return true;
    }

    bool replaceOutput (int portIndex) override
    {
        openOutput = juce::isPositiveAndBelow (portIndex, outputNames.size()) ? portIndex : -1;
        return isOutputOpen();
    }

    void releaseOutput() override   { openOutput = -1; }

    void recordSendTime (const juce::MidiMessage& message)
    {
        const auto start = juce::String::toHexString (message.getRawData(), juce::jmin (message.getRawDataSize(), 16), 0).toUpperCase();
        const std::lock_guard<std::mutex> lock (timesMutex);
        sendTimes.emplace_back (start, juce::Time::getMillisecondCounterHiRes());
    }

    // An instrument answering by itself reads these from a thread of its own.
    std::atomic<int> openInputs[2] { -1, -1 };
    int openOutput = -1;
    mutable std::mutex timesMutex;
    std::vector<std::pair<juce::String, double>> sendTimes;
    std::mutex hookMutex, holdMutex;
    std::condition_variable holdEnded;
    bool held = false;
    std::function<void (const juce::MidiMessage&)> sendHook;
};
