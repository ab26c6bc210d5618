/*
 * Looks for the sequencer device file afresh at each call, counts an empty path as available, and
 * logs an absence once per object.
 */
#include "MidiSystemCheck.h"

MidiSystemCheck::MidiSystemCheck (juce::File device) : sequencerDevice (std::move (device)) {}

MidiSystemCheck& MidiSystemCheck::forThisProcess()
{
    static MidiSystemCheck check;
    return check;
}

juce::File MidiSystemCheck::platformSequencerDevice()
{
   #if JUCE_LINUX || JUCE_BSD
    return juce::File ("/dev/snd/seq");
   #else
    return {};
   #endif
}

bool MidiSystemCheck::isAvailable()
{
    if (sequencerDevice == juce::File() || sequencerDevice.exists())
        return true;

    // The exchange lets a single thread log, even when several find the device missing together.
    if (! reported.exchange (true))
        juce::Logger::writeToLog (juce::String (missingMessage).replace ("%s", sequencerDevice.getFullPathName()));

    return false;
}
