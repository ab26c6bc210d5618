#pragma once

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>
#include "MemoryMidiRoute.h"
#include "SysexReader.h"

/** A Quillatern 52 at the far end of a MemoryMidiRoute, for tests that need the instrument.

    It keeps what the instrument keeps: the 256-slot bank, the edit buffer (the panel sound,
    with its sequence), the global settings, the control-change map and the parameter being
    edited on its panel. Every message sent through the route reaches it; it applies the
    commands and queues the replies the instrument gives, and its panel actions queue what
    the instrument reports. Nothing arrives at the processor until the test calls
    deliverPendingReplies(): a send runs under the route's lock, so answering inside it would
    deadlock as soon as the processor answers a reply with a request of its own. After
    answerByItself() a thread of its own delivers each reply as soon as it is queued, as the
    instrument's cable does, for tests of what the processor does within a deadline.

    Like the real one, it sends what arrives at an input out again when its settings
    MidiPathUSBMerge or MidiPathDINMerge say so: every message it is sent comes back as it
    was, ahead of any reply to it, when the input of its cable (USB unless the test says DIN)
    is echoed to that same cable.

    The state members are plain data for the test to arrange and inspect while nothing is
    being sent. Destroy the instrument before the route; it detaches itself. */
class EmulatedInstrument
{
public:
    static constexpr int numSlots = 256;
    static constexpr int bankDumpSize = 203800;
    static constexpr int bankSlotRecordSize = 796;
    static constexpr int packedPresetBytes = SysexReader::numPackedWords * 3;

    // Words of the global settings the instrument itself relies on.
    static constexpr int lastPresetWord = 2, sysexIdWord = 23, receiveChannelWord = 30, transmitChannelWord = 31,
                         firmwareWord = 47;
    static constexpr int allChannels = 16;
    // The echo settings, by their numbers in the single-setting message; their values are
    // the outputs an input is echoed to, as bits.
    static constexpr int usbEchoSysexId = 22, dinEchoSysexId = 23;
    static constexpr int toDin = 1, toUsb = 2;
    // The settings the mappings restore resets: ext_vol_map, ext_pitch_map, ext_gate_map, ext_gate_invert.
    static constexpr std::array<int, 4> mappingSysexIds { 54, 55, 56, 57 };
    static constexpr std::array<int, 3> firmwareVersion { 2, 1, 7 };

    struct Nrpn
    {
        int msb = 0, lsb = 0;
        int number() const noexcept                   { return msb * 128 + lsb; }
        bool operator== (const Nrpn& other) const noexcept   { return msb == other.msb && lsb == other.lsb; }
    };

    explicit EmulatedInstrument (MemoryMidiRoute& route);
    ~EmulatedInstrument();

    //==============================================================================
    /** Delivers the queued replies to the route's instrument input, then those they provoked,
        until none is left; returns the number of whole messages delivered. Replies meet a
        closed input the way they meet an unplugged cable: they are lost. When bankChunkSize
        is above 0, a bank dump is announced in partial deliveries of that many more bytes each. */
    int deliverPendingReplies();
    int getNumPendingReplies() const;

    /** From now on replies reach the processor promptly, whatever the test's thread is busy
        with: a turn of the message loop can take far longer than the instrument's answer
        may (a sanitized build paints a page for hundreds of milliseconds). */
    void answerByItself();

    /** Every message the instrument received, and among them those it could not use. */
    std::vector<juce::MidiMessage> getReceived() const;
    std::vector<juce::MidiMessage> getIgnored() const;

    //==============================================================================
    /** The panel: each changes the instrument as a player would and reports it on the
        transmit channel or as a system-exclusive message. */
    void turnKnob (Nrpn parameter, int value);
    void selectPreset (int slot);
    void storeEditBuffer (int slot);
    void changeSetting (int sysexId, int value);
    void recordSequence (const SysexReader::CArpeg& sequence);

    /** A parameter's value in its own units, from the edit buffer when the preset stores it. */
    int getParameterValue (Nrpn parameter) const;
    int getCurrentSlot() const noexcept   { return globals[lastPresetWord]; }
    /** A global setting by its number in the single-setting message; -1 for none. */
    int getSetting (int sysexId) const;

    //==============================================================================
    std::vector<SysexReader> bank;
    SysexReader editBuffer;
    std::array<juce::uint16, SysexReader::numGlobalWords> globals {};
    std::map<int, int> controlChangeMap;        // controller number -> parameter ID, 0 for none
    Nrpn editedParameter { 3, 115 };            // the panel starts on the filter cutoff
    bool calibratingNotes = false;              // between a calibration start and its stop
    int calibrationStarts = 0, calibrationStops = 0;
    int bankChunkSize = 0;
    bool cableIsDin = false;                    // the route stands for its DIN ports, not its USB port

private:
    struct Pending
    {
        std::shared_ptr<const juce::MidiMessage> message;
        int bytesSoFar = 0;                     // above 0: a partial delivery of this many bytes
    };

    using Command = bool (EmulatedInstrument::*) (const juce::uint8* bytes, int size);
    struct CommandShape { juce::uint8 kind; int subKind, size; Command apply; };
    static const CommandShape commands[];

    void messageSent (const juce::MidiMessage& message);
    bool handleSysex (const juce::uint8* bytes, int size);
    bool handleChannelMessage (const juce::MidiMessage& message);
    void applyController (int controller, int value);
    bool isOnReceiveChannel (int channel) const noexcept;
    bool echoesItsCable() const;
    int transmitChannel() const noexcept;

    // Each gets a whole message of its command's shape; false when the instrument cannot use it.
    bool answerPanelSound (const juce::uint8*, int);
    bool answerBank (const juce::uint8*, int);
    bool answerGlobals (const juce::uint8*, int);
    bool answerParameter (const juce::uint8*, int);
    bool answerEditedParameter (const juce::uint8*, int);
    bool answerControlChangeMap (const juce::uint8*, int);
    bool applyParameter (const juce::uint8*, int);
    bool applySetting (const juce::uint8*, int);
    bool applyControlChangeMap (const juce::uint8*, int);
    bool restoreFactoryMappings (const juce::uint8*, int);
    bool takeEditBuffer (const juce::uint8*, int);
    bool takeSequence (const juce::uint8*, int);
    bool storeSlot (const juce::uint8*, int);
    bool restoreBank (const juce::uint8*, int);
    bool cancelTransfer (const juce::uint8*, int);
    bool restoreFactoryGlobals (const juce::uint8*, int);
    bool startNoteCalibration (const juce::uint8*, int);
    bool stopNoteCalibration (const juce::uint8*, int);
    void setFactoryGlobals();

    bool setParameterValue (Nrpn parameter, int value);
    bool loadSlot (int slot);
    void queueNrpn (Nrpn parameter, int value);
    void queueController (int controller, int value);
    void queue (const juce::MidiMessage& message);
    void queue (Pending reply);
    std::optional<Pending> takeNextPending();
    void answerWhileRunning();
    void stopAnswering();

    int parameterValue (Nrpn parameter) const;   // with the state lock held
    juce::MemoryBlock bankSlotDump (int slot) const;
    juce::MemoryBlock bankDump() const;
    juce::MemoryBlock globalsDump() const;
    juce::MemoryBlock controlChangeMapDump() const;

    MemoryMidiRoute& route;
    mutable std::mutex stateMutex;
    std::deque<Pending> pending;
    // Replies leave in order, whichever thread delivers them.
    std::mutex deliveryMutex;
    std::condition_variable replyQueued;
    bool stopping = false;
    std::thread answerer;
    std::vector<juce::MidiMessage> received, ignored;
    std::map<int, int> valuesOutsideThePreset;  // NRPN number -> value
    Nrpn selectedNrpn;                          // registers of the NRPN and bank-select controllers received
    int dataEntryMsb = 0, bankSelectMsb = 0, bankSelectLsb = 0;
};
