#pragma once

#include <juce_core/juce_core.h>

/** What the processor tells the editor that shows it. The editor registers one for as long
    as it exists, so a warning here always has a window to appear in. Every call comes on the
    message thread. */
class ProcessorEditorListener
{
public:
    virtual ~ProcessorEditorListener() = default;

    /** Something arrived from the instrument that the MIDI light shows. */
    virtual void instrumentActivity() = 0;
    /** The settings changed underneath the pages: they read them again after this delay. */
    virtual void refreshPagesSoon (int milliseconds) = 0;
    /** The instrument sent its sequence; the sequencer page shows it. */
    virtual void sequenceReceived() = 0;
    /** Ports came or went: the port choosers are filled again. */
    virtual void portsChanged() = 0;
    /** A port could not be opened, or the port handler could not be reached. */
    virtual void showPortWarning (const juce::String& title, const juce::String& message) = 0;
    /** This instance has become the one that talks to the instrument; its ports are open again. */
    virtual void instanceActivated() {}
    /** This instance no longer talks to the instrument (a restored state said so). */
    virtual void instanceDeactivated() {}
};
