#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <atomic>
#include <mutex>
#include "SentMessageLog.h"
#include "WholeMidiMessage.h"

/** The one way bytes travel between the processor and the instrument's ports: port
    listing, opening and closing by position in the list, serialised sending, and delivery
    of what the ports receive. The processor owns one; tests give it an in-memory one. */
class MidiRoute
{
public:
    enum class Input { instrument = 1, keyboardController = 2 };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Called on the thread that delivers the port's data; must not block. */
        virtual void midiArrived (Input input, const juce::MidiMessage& message) = 0;
        virtual void partialSysexArrived (Input input, const juce::uint8* data, int size, double time) = 0;
    };

    virtual ~MidiRoute() = default;

    void setListener (Listener* newListener) noexcept   { listener.store (newListener); }

    virtual juce::StringArray getInputNames() = 0;
    virtual juce::StringArray getOutputNames() = 0;
    /** False when the computer has no MIDI system, so no port can be listed or opened. */
    virtual bool hasMidiSystem()   { return true; }

    /** Opens the port at this position of getInputNames(), replacing what the input held. */
    virtual bool openInput (Input input, int portIndex) = 0;
    virtual void closeInput (Input input) = 0;
    virtual bool isInputOpen (Input input) const = 0;

    /** Opens the port at this position of getOutputNames(); the old output is released after. */
    bool openOutput (int portIndex)
    {
        const std::lock_guard<std::mutex> lock (sendMutex);
        return replaceOutput (portIndex);
    }

    void closeOutput()
    {
        const std::lock_guard<std::mutex> lock (sendMutex);
        releaseOutput();
    }

    virtual bool isOutputOpen() const = 0;

    /** Sends one whole message; concurrent callers are serialised so that no two messages
        interleave on the wire. False when no output is open. */
    bool send (const juce::MidiMessage& message)
    {
        const std::lock_guard<std::mutex> lock (sendMutex);

        if (! isOutputOpen())
            return false;

        // Remembered before it leaves: its echo can be back before sendNow returns.
        const auto sent = sentMessages.remember (message.getRawData(), message.getRawDataSize(), juce::Time::getMillisecondCounter());

        if (sendNow (message))
            return true;

        sentMessages.forget (sent);
        return false;
    }

    /** True when the message is, byte for byte, one sent in the last moments whose echo has not
        come back yet; that send then counts as echoed. Any thread, the audio thread included;
        never waits. */
    bool takeEchoOfSent (const juce::uint8* data, int size) noexcept
    {
        return sentMessages.takeEcho (data, size, juce::Time::getMillisecondCounter());
    }

protected:
    // Called with the send lock held, so no message is on its way while the output changes.
    virtual bool sendNow (const juce::MidiMessage& message) = 0;
    virtual bool replaceOutput (int portIndex) = 0;
    virtual void releaseOutput() = 0;

    /** A message cut short by its port or pipe is dropped here, for every route. */
    void deliver (Input input, const juce::MidiMessage& message)
    {
        if (! WholeMidiMessage::isWhole (message.getRawData(), message.getRawDataSize()))
            return;

        if (auto* l = listener.load())
            l->midiArrived (input, message);
    }

    void deliverPartialSysex (Input input, const juce::uint8* data, int size, double time)
    {
        if (auto* l = listener.load())
            l->partialSysexArrived (input, data, size, time);
    }

private:
    std::atomic<Listener*> listener { nullptr };
    std::mutex sendMutex;
    SentMessageLog sentMessages;
};
