#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <atomic>
#include <functional>
#include <memory>
#include "HostQuirks.h"
#include "MidiRoute.h"
#include "SettingsFile.h"

/** The instrument's ports as the musician chose them: the lists of port names, opening by
    name (remembered in the settings), the ports opened at start, and a watch every five
    seconds that reopens the remembered ports when a device comes or goes. Message thread only. */
class InstrumentPorts : private juce::Timer
{
public:
    using Warning = std::function<void (const juce::String& title, const juce::String& message)>;

    /** inputNames and outputNames are the lists this keeps filled; the pages read them.
        onPortsChanged runs after the watch reopened the ports; warn shows a failure. */
    InstrumentPorts (MidiRoute& route, SettingsFile& settings, const HostQuirks& host,
                     const std::atomic<bool>& instanceIsActive,
                     juce::StringArray& inputNames, juce::StringArray& outputNames,
                     std::function<void()> onPortsChanged, Warning warn);
    ~InstrumentPorts() override;

    /** The route to the instrument's ports this build and its settings call for. When the
        port handler cannot be reached, handlerWarning receives what to tell the musician. */
    static std::unique_ptr<MidiRoute> createRoute (bool standalone, const juce::PropertiesFile& settings,
                                                   const HostQuirks& host, const juce::File& dataFolder,
                                                   juce::String& handlerWarning);

    /** The last of these port names that belongs to the instrument; empty for none. */
    static juce::String findInstrumentPort (const juce::StringArray& names);

    /** Refills the port name lists, numbering repeated names. */
    void rescan();
    bool openInput (const juce::String& portName, int whichInput);
    bool openOutput (const juce::String& portName);
    /** The remembered ports, or the instrument's when none is remembered; then the watch starts. */
    void openAtStart();
    void stopWatching()   { stopTimer(); }
    /** The watch's look: when any port name changed, lists again, reopens the remembered ports
        and tells. The watch makes it every `watchIntervalMs` while it runs. */
    void lookForChangedPorts();
    /** How often the watch looks; 0 while it does not run. */
    int watchInterval() const   { return isTimerRunning() ? getTimerInterval() : 0; }
    /** Closes the ports and opens again those remembered that are listed. */
    void reopenRemembered();

    static constexpr int watchIntervalMs = 5000;

private:
    void timerCallback() override;
    /** The system's port names now, repeated ones numbered; none in a plug-in scanner. */
    juce::StringArray listedInputs() const;
    juce::StringArray listedOutputs() const;
    bool remember (const char* key, const juce::String& portName);
    void reportFailure (const juce::String& message);

    MidiRoute& route;
    SettingsFile& settings;
    const HostQuirks host;
    const std::atomic<bool>& instanceIsActive;
    juce::StringArray& inputNames;
    juce::StringArray& outputNames;
    std::function<void()> onPortsChanged;
    Warning warn;

    JUCE_DECLARE_NON_COPYABLE (InstrumentPorts)
};
