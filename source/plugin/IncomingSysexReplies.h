#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class PluginAudioProcessor;
class IncomingChannelMessages;
class SysexReader;

/** Applies the instrument's system-exclusive replies: the edit buffer, the global settings,
    one changed setting, the controller map, the sequence, the selected NRPN, the current
    slot and a bank slot. Message thread only. */
class IncomingSysexReplies
{
public:
    IncomingSysexReplies (PluginAudioProcessor& owner, IncomingChannelMessages& nrpnSelection)
        : processor (owner), channelMessages (nrpnSelection) {}

    void handle (const juce::MidiMessage& message);

private:
    void handlePanelSound (const juce::MidiMessage& message);
    void handleGlobals (const juce::MidiMessage& message);
    void handleSingleSetting (const juce::uint8* bytes, int size);
    void handleControlChangeMap (const juce::uint8* bytes, int size);
    void handleSequence (const juce::MidiMessage& message);
    void handleCurrentSlot (int slot);
    void handleBankSlot (const juce::MidiMessage& message);
    void followSlotHeldForAfterTheBank (const SysexReader& reader, int slot);
    /** The sound of a slot just arrived is the current one: the pages show it as chosen. */
    void showFollowedSlot (int slot);
    void recordInvalidSysex (int size);
    void refreshPagesSoon (int milliseconds);

    PluginAudioProcessor& processor;
    IncomingChannelMessages& channelMessages;

    JUCE_DECLARE_NON_COPYABLE (IncomingSysexReplies)
};
