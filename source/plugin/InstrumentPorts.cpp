/*
 * Chooses how the MIDI ports are reached, opens the ones remembered in the settings and keeps them
 * open as devices come and go. Ports are remembered by name, because their positions shift; the
 * position is looked up afresh at each opening. openAtStart does the first scan and starts the
 * timer, whose ticks compare the current lists with the last scan. On a difference the lists are
 * renewed, the remembered ports reopened and the owner told through onPortsChanged. An inactive
 * instance still follows the lists but opens nothing.
 */
#include "InstrumentPorts.h"
#include "JuceMidiRoute.h"
#include "MidiPortAccess.h"
#include "PipeMidiRoute.h"
#include "PortHandlerProgram.h"
#include "PortNames.h"

// Opens nothing and starts no timer; both wait for openAtStart.
InstrumentPorts::InstrumentPorts (MidiRoute& r, SettingsFile& s, const HostQuirks& h,
                                  const std::atomic<bool>& active, juce::StringArray& inputs, juce::StringArray& outputs,
                                  std::function<void()> changed, Warning w)
    : route (r), settings (s), host (h), instanceIsActive (active), inputNames (inputs), outputNames (outputs),
      onPortsChanged (std::move (changed)), warn (std::move (w))
{
}

InstrumentPorts::~InstrumentPorts()
{
    // Stopped first, so no tick can reach members that are being destroyed.
    stopTimer();
}

std::unique_ptr<MidiRoute> InstrumentPorts::createRoute (bool standalone, const juce::PropertiesFile& settings,
                                                         const HostQuirks& host, const juce::File& dataFolder,
                                                         juce::String& handlerWarning)
{
    const auto mode = MidiPortAccess::choose (settings.getValue ("pluginMIDIPort"), host.abletonLive);

    // No child-process program is supplied, so that mode reaches the ports directly.
    if (standalone || mode != MidiPortAccess::Mode::pipeConnection)
        return std::make_unique<JuceMidiRoute>();

    const auto program = dataFolder.getChildFile (PortHandlerProgram::fileName);
    auto started = juce::Result::ok();
    auto route = PipeMidiRoute::startHandler (program, started);

    // startHandler can fail in two ways: with no route, the reason being in started, or with a
    // route that is not connected.
    if (route != nullptr && route->isConnected())
        return route;

    // A handler that could not be installed or started would never answer: probing for it
    // would only stall, so the ports are opened directly and the warning says why.
    const auto problem = route == nullptr
        ? "The file \n" + program.getFullPathName() + "\n" + started.getErrorMessage() + ".\n\nThe MIDI ports are opened directly instead."
        : "Please make sure that the file \n" + program.getFullPathName() + " is present on your computer.";

    // A missing setting counts as true. When it is off, handlerWarning stays as the caller passed
    // it.
    if (settings.getBoolValue ("MidiPortWarnings", true))
        handlerWarning = problem + "\n\nThis warning can be disabled in preferences, by clicking on the Drel logo.";

    // Only a missing route is replaced by a direct one; an unconnected one is returned as it is.
    if (route == nullptr)
        return std::make_unique<JuceMidiRoute>();

    return route;
}

juce::String InstrumentPorts::findInstrumentPort (const juce::StringArray& names)
{
    // The names the instrument's USB ports carry; the last port that matches wins.
    static const char* const instrumentPortNames[] = { "Drel Qln 52", "Drel Quillatern 52", "Drel Quillatern 52 CV",
                                                       "Quillatern 52", "Quillatern 52 CV" };
    juce::String found;

    for (const auto& name : names)
        for (auto* pattern : instrumentPortNames)
            if (name.contains (pattern))
                found = name;

    return found;
}

void InstrumentPorts::rescan()
{
    if (host.scanner)
        return;

    inputNames = listedInputs();
    outputNames = listedOutputs();
}

juce::StringArray InstrumentPorts::listedInputs() const
{
    // openInput hands a position in this list to the route, so the names must stay in the route's
    // own order.
    return host.scanner ? juce::StringArray() : PortNames::numberRepeated (route.getInputNames());
}

juce::StringArray InstrumentPorts::listedOutputs() const
{
    return host.scanner ? juce::StringArray() : PortNames::numberRepeated (route.getOutputNames());
}

// Returns true in every case, so that the opening methods can end with it once a port is open.
bool InstrumentPorts::remember (const char* key, const juce::String& portName)
{
    settings.setValue (key, portName);
    settings.saveIfNeeded();
    return true;
}

bool InstrumentPorts::openInput (const juce::String& portName, int whichInput)
{
    if (! instanceIsActive || (whichInput != 1 && whichInput != 2))
        return false;

    const auto input = whichInput == 1 ? MidiRoute::Input::instrument : MidiRoute::Input::keyboardController;
    // Closed before the new port is tried, so the input stays closed if that fails or "None" was
    // chosen.
    route.closeInput (input);

    if (portName == "None")
    {
        remember ("KbControllerInput", "None");
        return false;
    }

    // Resolved in the list as it is now: the one the pages show may be a device behind.
    if (! route.openInput (input, listedInputs().indexOf (portName)))
    {
        reportFailure ("Could not open MIDI input '" + portName + "'");
        return false;
    }

    // Reached only with the port open: a failed attempt leaves the earlier name in the settings,
    // to be found again later.
    return remember (whichInput == 1 ? "DefaultMidiInput" : "KbControllerInput", portName);
}

bool InstrumentPorts::openOutput (const juce::String& portName)
{
    if (! instanceIsActive)
        return false;

    if (! route.openOutput (listedOutputs().indexOf (portName)))
    {
        reportFailure ("Could not open MIDI output '" + portName + "'");
        return false;
    }

    return remember ("DefaultMidiOutput", portName);
}

void InstrumentPorts::reportFailure (const juce::String& message)
{
    if (settings.getBoolValue ("MidiPortWarnings", true))
        warn ("Error", message);
}

// The scan comes first because the search by name below reads its lists. The timer runs even if
// nothing opens, so an instrument plugged in later is noticed.
void InstrumentPorts::openAtStart()
{
    rescan();
    startTimer (watchIntervalMs);

    const auto rememberedInput = settings.getValue ("DefaultMidiInput");
    const auto rememberedOutput = settings.getValue ("DefaultMidiOutput");

    if (rememberedInput.isNotEmpty() && ! host.proTools)
        openInput (rememberedInput, 1);

    if (rememberedOutput.isNotEmpty())
        openOutput (rememberedOutput);

    // The search runs only when neither port was ever remembered; one that is merely unplugged now
    // is not replaced by another. Both directions must be found before either is opened.
    if (rememberedInput.isEmpty() && rememberedOutput.isEmpty())
    {
        const auto foundInput = findInstrumentPort (inputNames);
        const auto foundOutput = findInstrumentPort (outputNames);

        if (foundInput.isNotEmpty() && foundOutput.isNotEmpty())
        {
            if (! host.proTools)
                openInput (foundInput, 1);

            openOutput (foundOutput);
        }
    }

    const auto keyboardInput = settings.getValue ("KbControllerInput");

    // The setting is read again because openInput may just have stored a port found by the search.
    // A port already serving as the instrument's input is not opened a second time.
    if (keyboardInput.isNotEmpty() && keyboardInput != settings.getValue ("DefaultMidiInput") && ! host.proTools)
        openInput (keyboardInput, 2);
}

void InstrumentPorts::timerCallback()
{
    lookForChangedPorts();
}

void InstrumentPorts::lookForChangedPorts()
{
    // Any device that comes or goes moves the ports listed after it, whether it has an input,
    // an output or both, and one unplugged as another is plugged in keeps the counts.
    if (listedInputs() == inputNames && listedOutputs() == outputNames)
        return;

    // The order matters: reopening checks names against the new lists, and the owner is told once
    // lists and ports agree.
    rescan();
    reopenRemembered();
    onPortsChanged();
}

void InstrumentPorts::reopenRemembered()
{
    // Everything is closed first, even ports whose device is still there, because positions may
    // have moved.
    route.closeInput (MidiRoute::Input::instrument);
    route.closeInput (MidiRoute::Input::keyboardController);
    route.closeOutput();

    auto reopenWhenListed = [this] (const char* key, const juce::StringArray& names, auto open)
    {
        const auto name = settings.getValue (key);

        // An absent device is passed over quietly: trying to open it would raise a warning
        // whenever something is unplugged. Its name stays in the settings, so it is reopened when
        // it returns.
        if (name.isNotEmpty() && names.contains (name))
            open (name);
    };

    reopenWhenListed ("DefaultMidiOutput", outputNames, [this] (const juce::String& n) { openOutput (n); });
    reopenWhenListed ("DefaultMidiInput", inputNames, [this] (const juce::String& n) { openInput (n, 1); });
    reopenWhenListed ("KbControllerInput", inputNames, [this] (const juce::String& n) { openInput (n, 2); });
}
