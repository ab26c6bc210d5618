#pragma once

#include <functional>
#include "MidiRoute.h"

/** What the port handler does with the plug-in's messages and with what its ports
    receive, apart from the pipe itself: it opens the ports the plug-in names, sends the
    plug-in's MIDI to the output, reports the instrument's input back, and passes the
    keyboard controller's input straight to the output. The ports are any MidiRoute; a name
    is looked up in their list as it is at the moment of opening, since a device plugged in
    or out meanwhile moves every port after it. A name that repeats is numbered as the
    plug-in numbers it ("USB MIDI", "USB MIDI 2"), since that is the name it asks for. */
class PortHandlerRelay final : private MidiRoute::Listener
{
public:
    /** Writes one payload to the plug-in; false when it could not (no plug-in connected). */
    using Writer = std::function<bool (const juce::MemoryBlock& payload)>;

    /** How often a port that will not open is tried again, and how long is waited between. */
    struct Retry { int attempts; int waitMilliseconds; };
    static constexpr Retry portRetry { 101, 10 };

    enum class Outcome { carryOn, quit };

    PortHandlerRelay (MidiRoute& ports, Writer writeToPlugin, Retry retry = portRetry);
    ~PortHandlerRelay() override;

    /** One message from the plug-in. Open requests block while they retry. */
    Outcome handleMessage (const juce::MemoryBlock& payload);

    /** The message that tells the plug-in the handler is still there; it has no kind byte. */
    static juce::MemoryBlock keepAlive();

private:
    void handleText (const juce::String& text);
    bool openOutput (const juce::String& portName);
    bool openInput (const juce::String& request);
    using Listing = std::function<juce::StringArray()>;
    bool openWithRetries (const Listing& listNames, const juce::String& portName,
                          const std::function<bool (int portIndex)>& open);
    void reply (const juce::String& text);

    void midiArrived (MidiRoute::Input input, const juce::MidiMessage& message) override;
    void partialSysexArrived (MidiRoute::Input input, const juce::uint8* data, int size, double time) override;

    MidiRoute& ports;
    const Writer writeToPlugin;
    const Retry retry;

    JUCE_DECLARE_NON_COPYABLE (PortHandlerRelay)
};
