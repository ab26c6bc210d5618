#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>

class PluginAudioProcessor;

/** What a host saves and restores for one instance: the current preset dump followed by a
    settings block that tells whether this instance talked to the instrument (809 bytes in all).
    Hosts hold states of exactly this layout, so it never changes. A restore may run on a
    host's thread of its own; it touches the current preset only under the processor's lock. */
class HostState
{
public:
    explicit HostState (PluginAudioProcessor& owner) : processor (owner) {}

    /** The state of the current preset as it stands; host changes still pending must have
        been applied before. */
    void write (juce::MemoryBlock& destData) const;
    void restore (const void* data, int sizeInBytes);

    /** Called on every tick of the processor's host-changes timer: a few ticks after a restore
        into an LV2 host, every parameter is reported to the host once more. */
    void reportRestoredValuesWhenDue();

    /** The settings block that follows the preset dump. */
    static juce::MemoryBlock settingsBlock (bool instanceIsActive);

private:
    bool isSoundOfAFreshInstance (const juce::uint8* presetDump) const;
    bool claimActiveRole();
    void restoreActiveFlag (const juce::uint8* settings, int size);
    void reportRestoredValuesLater();

    PluginAudioProcessor& processor;
    std::atomic<int> ticksUntilValuesAreReportedAgain { 0 };

    JUCE_DECLARE_NON_COPYABLE (HostState)
};
