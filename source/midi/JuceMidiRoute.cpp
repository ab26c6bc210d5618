/*
 * Lists the computer's MIDI ports and opens them by their position in that list. Each listing asks
 * the system check first and is empty without a MIDI system, so every index is then out of range
 * and opening fails before any device is tried. What arrives carries only its JUCE source, which
 * is mapped back to an input before it goes on to deliver or deliverPartialSysex.
 */
#include "JuceMidiRoute.h"

namespace
{
    juce::Array<juce::MidiDeviceInfo> inputDevices (MidiSystemCheck& midiSystem)
    {
        return midiSystem.isAvailable() ? juce::MidiInput::getAvailableDevices() : juce::Array<juce::MidiDeviceInfo>();
    }

    juce::Array<juce::MidiDeviceInfo> outputDevices (MidiSystemCheck& midiSystem)
    {
        return midiSystem.isAvailable() ? juce::MidiOutput::getAvailableDevices() : juce::Array<juce::MidiDeviceInfo>();
    }

    juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
    {
        juce::StringArray names;

        for (const auto& device : devices)
            names.add (device.name);

        return names;
    }
}

// Closes the ports while this object is still whole: a running input calls back into it, and once
// this destructor is done virtual calls no longer reach the overrides here.
JuceMidiRoute::~JuceMidiRoute()
{
    closeInput (Input::instrument);
    closeInput (Input::keyboardController);
    closeOutput();
}

juce::StringArray JuceMidiRoute::systemInputNames (MidiSystemCheck& system)       { return namesOf (inputDevices (system)); }
juce::StringArray JuceMidiRoute::systemOutputNames (MidiSystemCheck& system)      { return namesOf (outputDevices (system)); }
juce::StringArray JuceMidiRoute::getInputNames()                                   { return systemInputNames (midiSystem); }
juce::StringArray JuceMidiRoute::getOutputNames()                                  { return systemOutputNames (midiSystem); }

std::unique_ptr<juce::MidiInput>& JuceMidiRoute::slot (Input input)
{
    return input == Input::instrument ? instrumentInput : keyboardInput;
}

const std::unique_ptr<juce::MidiInput>& JuceMidiRoute::slot (Input input) const
{
    return input == Input::instrument ? instrumentInput : keyboardInput;
}

bool JuceMidiRoute::openInput (Input input, int portIndex)
{
    // The old port is closed before the index is checked, so a failed call leaves this input
    // closed.
    closeInput (input);
    const auto devices = inputDevices (midiSystem);

    if (! juce::isPositiveAndBelow (portIndex, devices.size()))
        return false;

    auto opened = juce::MidiInput::openDevice (devices[portIndex].identifier, this);

    if (opened == nullptr)
        return false;

    // Stored before it is started, so that inputOf can recognise the very first message from a
    // keyboard input.
    slot (input) = std::move (opened);
    slot (input)->start();
    return true;
}

void JuceMidiRoute::closeInput (Input input)
{
    // Stopped before it is released, so that no callback reaches a half-destroyed input.
    if (auto& port = slot (input))
    {
        port->stop();
        port.reset();
    }
}

bool JuceMidiRoute::isInputOpen (Input input) const   { return slot (input) != nullptr; }

bool JuceMidiRoute::replaceOutput (int portIndex)
{
    const auto devices = outputDevices (midiSystem);
    std::unique_ptr<juce::MidiOutput> opened;

    if (juce::isPositiveAndBelow (portIndex, devices.size()))
        opened = juce::MidiOutput::openDevice (devices[portIndex].identifier);

    // The previous output is held until here, then released even when nothing was opened: a bad
    // index or a failed open leaves no output.
    output = std::move (opened);
    return output != nullptr;
}

void JuceMidiRoute::releaseOutput()       { output.reset(); }
bool JuceMidiRoute::isOutputOpen() const  { return output != nullptr; }

bool JuceMidiRoute::sendNow (const juce::MidiMessage& message)
{
    output->sendMessageNow (message);
    return true;
}

// Only the keyboard input is compared; a source that is not that one counts as the instrument.
JuceMidiRoute::Input JuceMidiRoute::inputOf (const juce::MidiInput* source) const
{
    return source == keyboardInput.get() ? Input::keyboardController : Input::instrument;
}

void JuceMidiRoute::handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message)
{
    deliver (inputOf (source), message);
}

void JuceMidiRoute::handlePartialSysexMessage (juce::MidiInput* source, const juce::uint8* data,
                                               int numBytes, double timestamp)
{
    deliverPartialSysex (inputOf (source), data, numBytes, timestamp);
}
