#pragma once

#include "EmulatedInstrument.h"
#include "MessagePump.h"
#include "PluginEditor.h"
#include "ProcessorFixture.h"

/** A processor, the emulated instrument behind its route, and its editor as a host opens it. */
struct OpenEditor
{
    explicit OpenEditor (juce::StringArray ports = { "Quillatern 52" }, HostQuirks host = HostQuirks::detect())
        : built (ProcessorTest::build (ports, ports, PluginAudioProcessor::Variant::effect, host)), instrument (*built.route) {}

    ~OpenEditor()   { close(); }

    PluginAudioProcessorEditor& open()
    {
        shell.reset (built.processor->createEditor());
        return *built.processor->editor;
    }

    /** Opens the editor and runs until its first request to the instrument has gone out, so
        a test counting what a control sends does not count that request as well. */
    PluginAudioProcessorEditor& openPastFirstRequest()
    {
        auto& editor = open();
        runUntil ([&editor] { return editor.getStartupConversation().getTicks() >= 1; });
        return editor;
    }

    void close()   { shell.reset(); }

    /** Runs the message loop, with the instrument answering whatever it is asked. */
    void run (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (juce::Time::getMillisecondCounter() < end)
        {
            pumpMessagesFor (10);
            built.processor->flushMessagesToInstrument();
            instrument.deliverPendingReplies();
        }
    }

    /** Runs the message loop, with the instrument answering, until the condition holds; it
        is checked after every message, so a state that lasts a moment is seen. False when it
        still does not hold after the deadline, which is generous for a loaded machine. */
    bool runUntil (const std::function<bool()>& condition, int deadlineMilliseconds = 10000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) deadlineMilliseconds;

        while (juce::Time::getMillisecondCounter() < end)
        {
            built.processor->flushMessagesToInstrument();
            instrument.deliverPendingReplies();

            if (condition())
                return true;

            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }

        return condition();
    }

    /** The requests of one kind (byte 3, and byte 4 for the 06 requests) the instrument got. */
    int requestsReceived (int kind, int subKind = -1) const
    {
        int count = 0;

        for (const auto& message : instrument.getReceived())
            if (message.isSysEx() && message.getRawData()[3] == kind
                && (subKind < 0 || message.getRawData()[4] == subKind))
                ++count;

        return count;
    }

    ProcessorTest::Built built;
    EmulatedInstrument instrument;
    std::unique_ptr<juce::AudioProcessorEditor> shell;
};
