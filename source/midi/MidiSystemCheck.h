#pragma once

#include <juce_core/juce_core.h>
#include <atomic>

/** Whether the computer has a MIDI system to list and open ports on. On Linux that is the
    ALSA sequencer device: without it every scan makes the ALSA library print an error to the
    terminal (every five seconds in a host), so no scan is made and the absence is written to
    the log once. The device is looked for at every call, so one that appears later is used. */
class MidiSystemCheck
{
public:
    /** An empty path means the platform has no such device to look for. */
    explicit MidiSystemCheck (juce::File sequencerDevice = platformSequencerDevice());

    /** The check every route of this process uses. */
    static MidiSystemCheck& forThisProcess();
    static juce::File platformSequencerDevice();

    /** True when ports can be listed; the first false is reported through the log. */
    bool isAvailable();

    static constexpr const char* missingMessage = "MIDI: no MIDI system on this computer (%s is missing); "
                                                  "no ports are listed until it appears.";

private:
    const juce::File sequencerDevice;
    std::atomic<bool> reported { false };

    JUCE_DECLARE_NON_COPYABLE (MidiSystemCheck)
};
