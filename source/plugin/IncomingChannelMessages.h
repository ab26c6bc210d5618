#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class PluginAudioProcessor;

/** Applies the channel messages the instrument sends to the processor's model: the NRPN
    selection and its data entry, bank select, the controllers of the controller map,
    program changes and the pitch wheel. Message thread only. */
class IncomingChannelMessages
{
public:
    explicit IncomingChannelMessages (PluginAudioProcessor& owner) : processor (owner) {}

    /** True when the message was one of these (it has then been applied). */
    bool handle (const juce::MidiMessage& message);

    /** The NRPN the instrument reports as selected; unknown numbers keep the last parameter. */
    void selectNrpn (int msb, int lsb);

    /** A number of one of the instrument's 256 preset slots; any other is no place it can be
        (a damaged message), and changes neither the preset number nor the bank. */
    static bool isPresetSlot (int number) noexcept   { return juce::isPositiveAndBelow (number, 256); }

private:
    void handleProgramChange (int program);
    void handleController (int controller, int value);
    void applyDataEntry (int id, int controller, int value);
    void applyDirectStep (int id, int value);
    void applyMappedValue (int id, int controller, int value);
    void applyFromInstrument (int id, float value01);

    PluginAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE (IncomingChannelMessages)
};
