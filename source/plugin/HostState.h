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

    /** The element a settings block holds, or nullptr when the block is not one or its text
        is longer than maximumSettingsLength, is not UTF-8, is not plain XML or nests deeper
        than any state this plug-in wrote. */
    static std::unique_ptr<juce::XmlElement> readSettingsBlock (const juce::uint8* settings, int size);

    /** The framework's mark of a block of XML text, which the settings block carries. */
    static constexpr juce::uint32 settingsMarker = 0x21324356;
    static constexpr int maximumSettingsDepth = 16;
    /** Every block this plug-in wrote holds well under a hundred bytes of text; the reader
        would spend seconds on a block of megabytes. */
    static constexpr int maximumSettingsLength = 4096;

private:
    bool isSoundOfAFreshInstance (const juce::uint8* presetDump) const;
    bool claimActiveRole();
    void restoreActiveFlag (const juce::uint8* settings, int size);
    void reportRestoredValuesLater();

    PluginAudioProcessor& processor;
    std::atomic<int> ticksUntilValuesAreReportedAgain { 0 };

    JUCE_DECLARE_NON_COPYABLE (HostState)
};
