#pragma once

#include <juce_core/juce_core.h>

/** How a plug-in instance reaches the MIDI ports, chosen once during construction from
    the setting "pluginMIDIPort" ("directAccess", "childProcess" or "pipeConnection",
    compared exactly). ALSA ports can be shared between programs, so direct access is the
    default here and the port handler is used only when the setting asks for it. */
struct MidiPortAccess
{
    enum class Mode { directAccess = 0, childProcess = 1, pipeConnection = 2 };

    static Mode choose (const juce::String& setting, bool abletonLive)
    {
        if (setting == "pipeConnection")
            return Mode::pipeConnection;

        // That host cannot live with a child process of the plug-in; the pipe serves instead.
        if (setting == "childProcess")
            return abletonLive ? Mode::pipeConnection : Mode::childProcess;

        return Mode::directAccess;
    }
};
