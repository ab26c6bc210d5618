/*
 * Turns the plug-in's payloads into port actions and the ports' input into payloads for the
 * plug-in. handleMessage splits text from MIDI: MIDI goes straight to the output, while an open
 * request is parsed, tried repeatedly and answered with an OK or FAIL text. In the other direction
 * the relay is the ports' listener from construction to destruction, and it forwards what arrives
 * according to which input it came from.
 */
#include "PortHandlerRelay.h"
#include "PortNames.h"
#include "PipeMessage.h"

namespace
{
    const juce::String outputRequest ("openMidiOut::"), inputRequest ("openMidiIn::");

    /** The number after the last "::": leading blanks skipped, digits up to the first other
        character, 0 when there are none. */
    int inputNumberOf (const juce::String& request)
    {
        // "openMidiIn::A::B::2" gives 2. With no number, as in "openMidiIn::Keys", the last "::"
        // is the prefix's own, "Keys" has no leading digits and the result is 0.
        return request.fromLastOccurrenceOf ("::", false, false).trimStart()
                      .initialSectionContainingOnly ("0123456789").getIntValue();
    }

    /** The name after the prefix, up to the last "::" when there is one (a name may hold "::"). */
    juce::String inputNameOf (const juce::String& request)
    {
        const auto rest = request.fromFirstOccurrenceOf (inputRequest, false, false);
        // For "openMidiIn::A::B::2" the rest is "A::B::2", and cutting at the last "::" leaves
        // "A::B".
        return rest.contains ("::") ? rest.upToLastOccurrenceOf ("::", false, false) : rest;
    }
}

PortHandlerRelay::PortHandlerRelay (MidiRoute& p, Writer writer, Retry r)
    : ports (p), writeToPlugin (std::move (writer)), retry (r)
{
    // Input may arrive from here on, so this comes after the writer and the retry settings are in
    // place.
    ports.setListener (this);
}

PortHandlerRelay::~PortHandlerRelay()
{
    ports.setListener (nullptr);
}

juce::MemoryBlock PortHandlerRelay::keepAlive()
{
    const juce::String text ("Qln52MidiPortHandlerApplication : activeSense");
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

PortHandlerRelay::Outcome PortHandlerRelay::handleMessage (const juce::MemoryBlock& payload)
{
    if (PipeMessage::hasKind (payload, PipeMessageKind::text))
    {
        const auto text = PipeMessage::textOf (payload);

        // Handled before handleText, and without a reply: the caller ends the program on this
        // outcome.
        if (text == "quit")
            return Outcome::quit;

        handleText (text);
    }
    else if (PipeMessage::carriesMidi (payload))
    {
        ports.send (PipeMessage::midiOf (payload));
    }

    return Outcome::carryOn;
}

void PortHandlerRelay::handleText (const juce::String& text)
{
    // A text with neither prefix is ignored and gets no reply.
    if (text.startsWith (outputRequest))
        reply (openOutput (text.fromFirstOccurrenceOf (outputRequest, false, false)) ? "openMidiOut-OK" : "openMidiOut-FAIL");
    else if (text.startsWith (inputRequest))
        reply (openInput (text) ? "openMidiIn-OK" : "openMidiIn-FAIL");
}

bool PortHandlerRelay::openOutput (const juce::String& portName)
{
    // Closed before the first try, so after a FAIL the previous output is not open either.
    ports.closeOutput();
    return openWithRetries ([this] { return ports.getOutputNames(); }, portName,
                            [this] (int index) { return ports.openOutput (index); });
}

bool PortHandlerRelay::openInput (const juce::String& request)
{
    const auto portName = inputNameOf (request);
    const int number = inputNumberOf (request);

    // An unknown input number fails before any port is touched, which also keeps the cast below
    // within the enum's values.
    if (number != (int) MidiRoute::Input::instrument && number != (int) MidiRoute::Input::keyboardController)
        return false;

    const auto input = (MidiRoute::Input) number;
    ports.closeInput (input);

    // For the keyboard controller "None" means no port, so closing the old one is already success.
    // For the instrument it is looked up like any other name.
    if (input == MidiRoute::Input::keyboardController && portName == "None")
        return true;

    return openWithRetries ([this] { return ports.getInputNames(); }, portName,
                            [this, input] (int index) { return ports.openInput (input, index); });
}

bool PortHandlerRelay::openWithRetries (const Listing& listNames, const juce::String& portName,
                                        const std::function<bool (int)>& open)
{
    // A port the system has only just announced may refuse the first tries, or not be listed yet.
    for (int attempt = 0; attempt < retry.attempts; ++attempt)
    {
        // The list is fetched anew on each try, so the index fits the ports as they are now. Two
        // ports called "USB MIDI" are found as "USB MIDI" and "USB MIDI 2".
        const int index = PortNames::numberRepeated (listNames()).indexOf (portName);

        if (index >= 0 && open (index))
            return true;

        // With the default 101 tries of 10 ms, a port that never opens holds the caller for at
        // least 1010 ms before FAIL is sent.
        juce::Thread::sleep (retry.waitMilliseconds);
    }

    return false;
}

void PortHandlerRelay::reply (const juce::String& text)
{
    writeToPlugin (PipeMessage::text (text));
}

void PortHandlerRelay::midiArrived (MidiRoute::Input input, const juce::MidiMessage& message)
{
    // The keyboard controller plays the instrument directly; the plug-in never sees it.
    if (input == MidiRoute::Input::keyboardController)
        ports.send (message);
    else
        writeToPlugin (PipeMessage::midi (message.getRawData(), (size_t) message.getRawDataSize()));
}

void PortHandlerRelay::partialSysexArrived (MidiRoute::Input, const juce::uint8*, int size, double)
{
    // Only the count is sent, for example "numBytesSoFar::256"; the bytes themselves are not
    // passed on here.
    writeToPlugin (PipeMessage::text ("numBytesSoFar::" + juce::String (size)));
}
