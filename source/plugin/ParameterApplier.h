#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "PendingHostChanges.h"
#include "SysexReader.h"

class PluginAudioProcessor;

/** Keeps the host's parameter values, the current preset and the instrument in step: a value
    the host sets is stored into its preset field and, when asked, forwarded to the instrument;
    a loaded preset's fields are set back as parameter values and reported to the host. Values
    may arrive on the host's audio thread, which never waits for the preset lock: what it
    changes waits in PendingHostChanges for the message thread. */
class ParameterApplier
{
public:
    explicit ParameterApplier (PluginAudioProcessor& owner) : processor (owner) {}

    /** False when the value was already set (or is no number at all). */
    bool apply (int index, float value, bool forward);
    /** Writes what the host changed from other threads into the current preset. */
    void applyPendingHostChanges();
    /** Message thread: the one way a preset field that a host parameter also writes is written
        there. What the host left waiting for the field is older, and is dropped first, so that
        the next round of pending changes cannot put it back. */
    void writeField (int field, juce::uint16 value);
    void loadPreset (const SysexReader& reader, bool send);
    void reportEveryValueToHost();

private:
    juce::uint16 fieldForHostValue (int index, float value) const;
    float hostValueForStoredField (int id, juce::uint16 stored) const;
    void applySequenceStep (int index, float value, bool forward);
    void storeField (int field, juce::uint16 value);
    void storeUnchangedStepOfRangeAboveZero (int index, float value);
    void forward (int index, float value);
    void applyAndReportToHost (int index, float value, bool forward);
    void reportToHost (int index);

    PluginAudioProcessor& processor;
    PendingHostChanges pendingHostChanges;

    JUCE_DECLARE_NON_COPYABLE (ParameterApplier)
};
