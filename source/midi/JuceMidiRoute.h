/*
 * Connects MidiRoute to JUCE's MIDI devices, with one slot for each of two inputs and one for the
 * output. Opening fills a slot from the current port list, closing empties it, and JUCE's
 * callbacks are passed on to the base class.
 */
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include "MidiRoute.h"
#include "MidiSystemCheck.h"

/** The MIDI route over the computer's own ports. Without a MIDI system it lists no ports
    and opens none, quietly (see MidiSystemCheck). */
class JuceMidiRoute final : public MidiRoute,
                            private juce::MidiInputCallback
{
public:
    /* The check is kept by reference and must outlive the route. */
    explicit JuceMidiRoute (MidiSystemCheck& system = MidiSystemCheck::forThisProcess()) : midiSystem (system) {}
    ~JuceMidiRoute() override;

    /** The computer's own port names, in the order the system lists them. */
    static juce::StringArray systemInputNames (MidiSystemCheck& system = MidiSystemCheck::forThisProcess());
    static juce::StringArray systemOutputNames (MidiSystemCheck& system = MidiSystemCheck::forThisProcess());

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    bool hasMidiSystem() override   { return midiSystem.isAvailable(); }

    /* The index counts in the list as it stands at the call, so a name list fetched earlier may no
       longer match if devices have changed. */
    bool openInput (Input input, int portIndex) override;
    void closeInput (Input input) override;
    bool isInputOpen (Input input) const override;

    bool isOutputOpen() const override;

private:
    bool sendNow (const juce::MidiMessage& message) override;
    bool replaceOutput (int portIndex) override;
    void releaseOutput() override;

    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void handlePartialSysexMessage (juce::MidiInput* source, const juce::uint8* data,
                                    int numBytes, double timestamp) override;

    /* Returned by reference, so that opening and closing can replace the port in place. */
    std::unique_ptr<juce::MidiInput>& slot (Input input);
    const std::unique_ptr<juce::MidiInput>& slot (Input input) const;
    Input inputOf (const juce::MidiInput* source) const;

    MidiSystemCheck& midiSystem;
    /* Null means closed. */
    std::unique_ptr<juce::MidiInput> instrumentInput, keyboardInput;
    std::unique_ptr<juce::MidiOutput> output;

    JUCE_DECLARE_NON_COPYABLE (JuceMidiRoute)
};
