#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include "MidiRoute.h"

/** The MIDI route over the computer's own ports. */
class JuceMidiRoute final : public MidiRoute,
                            private juce::MidiInputCallback
{
public:
    JuceMidiRoute() = default;
    ~JuceMidiRoute() override;

    /** The computer's own port names, in the order the system lists them. */
    static juce::StringArray systemInputNames();
    static juce::StringArray systemOutputNames();

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;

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

    std::unique_ptr<juce::MidiInput>& slot (Input input);
    const std::unique_ptr<juce::MidiInput>& slot (Input input) const;
    Input inputOf (const juce::MidiInput* source) const;

    std::unique_ptr<juce::MidiInput> instrumentInput, keyboardInput;
    std::unique_ptr<juce::MidiOutput> output;

    JUCE_DECLARE_NON_COPYABLE (JuceMidiRoute)
};
