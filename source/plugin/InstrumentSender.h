#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include "MidiSendQueue.h"
#include "SysexReader.h"

class PluginAudioProcessor;

/** Builds the messages to the instrument and queues them for its one route: controllers,
    parameter changes, requests, global settings, the controller map and the dumps. Nothing
    leaves an inactive instance; bytes taken from the settings are kept within 7 bits. The
    parameter-change forms run on the host's audio thread too and build nothing on the heap. */
class InstrumentSender
{
public:
    InstrumentSender (PluginAudioProcessor& owner, MidiSendQueue& sendQueue) : processor (owner), queue (sendQueue) {}

    /** True when the message was handed on towards an open output of the active instance. */
    bool sendText (const juce::String& text);
    bool send (const juce::MidiMessage& message);
    /** A long message (a whole bank) is only queued, never flushed on the caller's thread:
        false, and nothing queued, while the queue cannot take it yet or nothing can be sent. */
    bool queueWithoutFlushing (const juce::MidiMessage& message);
    bool canReachInstrument() const;
    void sendController (int controller, int value);
    void selectParameter (int msb, int lsb);
    void sendOnOffDataEntry (float value);
    void sendParameterValue (int msb, int lsb, int dataMsb, int dataLsb);
    // A parameter's value goes out whenever these are called: the caller has decided, per
    // change, that it is forwarded (a typed value is, whatever the shared flag says).
    void send14BitValue (int id, float value01);
    void sendSteppedValue (int id, float value01);
    void sendOnOffValue (int id, float value01);

    void requestGlobals();
    void requestPanelSound();
    void requestCurrentNrpn();
    void requestAllPresets();
    void requestMapping();
    void requestNrpnParameter (int msb, int lsb);
    void cancelTransfer();

    void sendGlobalSetting (int sysexId, int valueHigh, int valueLow);
    void sendControllerMap();
    void sendToPanelSound (SysexReader reader);
    void sendActiveSequence();

    /** The instrument's receive channel: the setting "midi_channel_in" plus 1, within 1..16. */
    int receiveChannel() const;

private:
    juce::String sysexIdText() const;
    /** Queues the bytes; false when they do not fit. */
    bool push (const void* data, int size);
    void sendDumpAsText (const juce::MemoryBlock& dump, size_t expectedSize);

    PluginAudioProcessor& processor;
    MidiSendQueue& queue;

    JUCE_DECLARE_NON_COPYABLE (InstrumentSender)
};
