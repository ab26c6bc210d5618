/*
 * Plays the far end of a MIDI cable in memory for tests: it takes each message sent through the
 * route, changes its own state and queues the answers. A sent message enters at messageSent, which
 * records it, queues an echo if the settings ask for one, and hands it to the command table or to
 * the channel-message handling. Replies gather in one queue, which deliverPendingReplies empties
 * into the route's input, called by the test or by the answering thread. The state mutex covers
 * message handling, panel actions and the queue, but is let go before a reply is delivered,
 * because the receiver may send again from inside that delivery. Parameter, setting and factory
 * values come from CSV tables read once.
 */
#include "EmulatedInstrument.h"
#include "DumpBytes.h"
#include "BinaryData.h"
#include "ParametersManager.h"
#include "PluginProcessor.h"
#include "SysexDumps.h"
#include <algorithm>

namespace
{
    constexpr juce::uint8 bankKind = 0x01;
    // Minus one can equal neither a message byte nor a length, so it marks a field the command
    // table leaves unchecked.
    constexpr int anySubKind = -1, anySize = -1;
    constexpr int controlChangeMapHeaderSize = 16;
    constexpr int maxMessagesPerPump = 10000;
    constexpr auto instrumentInput = MidiRoute::Input::instrument;

    // A structureId of -1 means the parameter has no field in the preset; its value is then kept
    // in valuesOutsideThePreset, with defaultValue standing in until it is first set.
    struct ParameterRow { int structureId = -1, defaultValue = 0; };

    /** What the instrument knows of itself, read from the tables the editor ships: which
        preset field each NRPN number sets, which word of the globals each setting number
        sets, and the factory contents. */
    struct InstrumentTables
    {
        // The key is msb * 128 + lsb, the same sum as Nrpn::number(): 3 and 115 give 499.
        std::map<int, ParameterRow> rowsByNrpn;
        std::map<int, int> wordsBySysexId;
        std::map<int, int> globalDefaults;          // word -> value
        std::map<int, int> presetDefaults;          // field -> value
        std::map<int, int> factoryControlChangeMap; // controller -> parameter ID
    };

    // An empty cell has to differ from a written 0, which is a valid word, number or controller;
    // callers therefore test for a result of at least 0.
    int cell (const juce::ValueTree& row, const char* column, int whenEmpty = -1)
    {
        const auto text = row[column].toString();
        return text.isEmpty() ? whenEmpty : text.getIntValue();
    }

    void readParameterTable (InstrumentTables& tables)
    {
        const auto parameters = ParametersManager::createValueTreeFromCsvBinary (BinaryData::ParameterTable_csv,
                                                                                 BinaryData::ParameterTable_csvSize);
        for (const auto& row : parameters)
        {
            const int structureId = cell (row, "StructureID"), defaultValue = cell (row, "Default", 0);
            const int msb = cell (row, "NRPNMSB"), lsb = cell (row, "NRPNLSB"), controller = cell (row, "MidiCCMSB");

            // Both halves are needed to form a key. emplace keeps the first row when two share an
            // NRPN number, whereas the assignments below let the last row win.
            if (msb >= 0 && lsb >= 0)
                tables.rowsByNrpn.emplace (msb * 128 + lsb, ParameterRow { structureId, defaultValue });

            if (structureId >= 0)
                tables.presetDefaults[structureId] = defaultValue;

            if (controller >= 0)
                tables.factoryControlChangeMap[controller] = cell (row, "ID");
        }
    }

    void readGlobalSettingsTable (InstrumentTables& tables)
    {
        const auto settings = PluginAudioProcessor::createValueTreeFromCsvBinary (BinaryData::GlobalSettingsTable_csv,
                                                                                  BinaryData::GlobalSettingsTable_csvSize);
        for (const auto& row : settings)
        {
            const int word = cell (row, "StructureID"), sysexId = cell (row, "SysexID");

            // A setting without a word has nowhere to live in the globals, so none of its columns
            // is used.
            if (word < 0)
                continue;

            // Written for every word that can also enter wordsBySysexId, which is why
            // restoreFactoryMappings can look a mapped word's default up with at().
            tables.globalDefaults[word] = cell (row, "Default", 0);

            if (sysexId >= 0)
                tables.wordsBySysexId[sysexId] = word;
        }
    }

    const InstrumentTables& instrumentTables()
    {
        // A static local is initialised once, even if two threads arrive together, and is const
        // afterwards, so it is read without the state mutex.
        static const InstrumentTables tables = []
        {
            InstrumentTables t;
            readParameterTable (t);
            readGlobalSettingsTable (t);
            return t;
        }();

        return tables;
    }

    //==============================================================================
    void appendEnd (juce::MemoryBlock& dump)
    {
        dump.append (bytesOf ({ 0xF7 }).getData(), 1);
    }

    juce::MidiMessage messageOf (const juce::MemoryBlock& bytes)
    {
        return juce::MidiMessage (bytes.getData(), (int) bytes.getSize());
    }

    /** By value: packing brings the record to the current format, which is the stored preset's business only. */
    juce::MemoryBlock presetDumpOf (SysexReader preset)
    {
        preset.fillMemoryFromPreset();
        return preset.sysexData;
    }

    SysexReader factoryPreset (int slot)
    {
        SysexReader preset;

        for (const auto& [field, value] : instrumentTables().presetDefaults)
            preset.preset[field] = (juce::uint16) value;

        // The slot number is padded to three digits, so slot 7 is named "Factory 007" and slots
        // can be told apart by name after a load or a dump.
        preset.setPresetName ("Factory " + juce::String (slot).paddedLeft ('0', 3));
        preset.setPresetCategory (slot % SysexReader::numCategories);
        return preset;
    }

    /** F0 04 0C, a command byte, 7-bit data and F7. */
    bool isOwnSysex (const juce::uint8* bytes, int size)
    {
        // The length test comes first because the later ones read bytes 1 to 3 and the last byte.
        // Five bytes is the shortest command: three of header, the kind and F7.
        if (size < 5 || bytes[0] != 0xF0 || bytes[1] != 0x04 || bytes[2] != 0x0C || bytes[size - 1] != 0xF7)
            return false;

        // The range leaves out the first and last bytes, F0 and F7, which have their top bit set
        // by design.
        return std::all_of (bytes + 1, bytes + size - 1, [] (juce::uint8 b) { return b < 0x80; });
    }

    bool isBankDump (const juce::MidiMessage& message)
    {
        return message.isSysEx() && message.getRawDataSize() > 3 && message.getRawData()[3] == bankKind;
    }
}

//==============================================================================
const EmulatedInstrument::CommandShape EmulatedInstrument::commands[] =
{
    { 0x06, 0x00, 17, &EmulatedInstrument::answerPanelSound },
    { 0x06, 0x03, 17, &EmulatedInstrument::answerBank },
    { 0x06, 0x04, 17, &EmulatedInstrument::answerGlobals },
    { 0x06, 0x09, 17, &EmulatedInstrument::answerParameter },
    { 0x32, 0x00, 17, &EmulatedInstrument::answerEditedParameter },
    { 0x18, 0x01, 24, &EmulatedInstrument::answerControlChangeMap },
    { 0x18, 0x00, anySize, &EmulatedInstrument::applyControlChangeMap },
    { 0x18, 0x7D, 17, &EmulatedInstrument::restoreFactoryMappings },
    { 0x37, 0x01, 10, &EmulatedInstrument::applyParameter },
    { 0x23, anySubKind, 9, &EmulatedInstrument::applySetting },
    { SysexDumps::presetKind, 0x05, SysexDumps::presetDumpSize, &EmulatedInstrument::takeEditBuffer },
    { SysexDumps::sequenceKind, anySubKind, SysexDumps::sequenceDumpSize, &EmulatedInstrument::takeSequence },
    { 0x05, 0x01, SysexDumps::presetDumpSize, &EmulatedInstrument::storeSlot },
    { bankKind, anySubKind, bankDumpSize, &EmulatedInstrument::restoreBank },
    { 0x35, anySubKind, 5, &EmulatedInstrument::cancelTransfer },
    { 0x1D, anySubKind, 5, &EmulatedInstrument::restoreFactoryGlobals },
    { 0x12, 0x48, 7, &EmulatedInstrument::startNoteCalibration },
    { 0x13, anySubKind, 5, &EmulatedInstrument::stopNoteCalibration },
};

// Fills the state to factory condition first and installs the send hook last, so that a message
// can't reach a half-built instrument.
EmulatedInstrument::EmulatedInstrument (MemoryMidiRoute& r)
    : bank ((size_t) numSlots), route (r)
{
    const auto& tables = instrumentTables();

    for (int slot = 0; slot < numSlots; ++slot)
        bank[(size_t) slot] = factoryPreset (slot);

    // The panel starts on a copy of slot 0; editing it leaves the bank alone until storeEditBuffer
    // is called.
    editBuffer = bank.front();
    setFactoryGlobals();

    controlChangeMap = tables.factoryControlChangeMap;
    route.setSendHook ([this] (const juce::MidiMessage& message) { messageSent (message); });
}

// The hook captures this, so it is taken off before the members go. The thread must then be
// joined, since destroying a std::thread that is still joinable ends the program.
EmulatedInstrument::~EmulatedInstrument()
{
    route.setSendHook (nullptr);
    stopAnswering();
}

void EmulatedInstrument::answerByItself()
{
    // A second call does nothing; assigning to a thread that is still joinable would terminate the
    // program.
    if (! answerer.joinable())
        answerer = std::thread ([this] { answerWhileRunning(); });
}

void EmulatedInstrument::answerWhileRunning()
{
    for (;;)
    {
        {
            // The lock lives only in this inner block: deliverPendingReplies takes the same
            // non-recursive mutex, so calling it with the lock held would deadlock. The predicate
            // also catches replies queued before this thread began to wait.
            std::unique_lock<std::mutex> lock (stateMutex);
            replyQueued.wait (lock, [this] { return stopping || ! pending.empty(); });

            // Stopping wins over a filled queue, so replies still pending at that moment are not
            // delivered by this thread.
            if (stopping)
                return;
        }

        deliverPendingReplies();
    }
}

void EmulatedInstrument::stopAnswering()
{
    {
        // The flag changes under the mutex so that the change can't fall between the waiting
        // thread's test of the predicate and its going to sleep, which would lose the wake-up. The
        // join stays outside the block because the woken thread needs the mutex to leave its wait.
        const std::lock_guard<std::mutex> guard (stateMutex);
        stopping = true;
    }

    replyQueued.notify_all();

    if (answerer.joinable())
        answerer.join();
}

// Overwrites just the words the table lists and the firmware words; any other word keeps its
// value. Apart from the constructor, the caller holds the state mutex.
void EmulatedInstrument::setFactoryGlobals()
{
    for (const auto& [word, value] : instrumentTables().globalDefaults)
        globals[(size_t) word] = (juce::uint16) value;

    // Comes after the table's defaults so that the version wins over them: words 47, 48 and 49
    // become 2, 1 and 7.
    for (size_t i = 0; i < firmwareVersion.size(); ++i)
        globals[firmwareWord + i] = (juce::uint16) firmwareVersion[i];
}

//==============================================================================
int EmulatedInstrument::deliverPendingReplies()
{
    // Held for the whole run, so a second thread waits rather than interleaving its replies. It is
    // not recursive: nothing called from inside a delivery may call this method again.
    const std::lock_guard<std::mutex> inOrder (deliveryMutex);
    int delivered = 0;

    // The bound stops a processor that answers every reply with a new request from hanging the test.
    while (delivered < maxMessagesPerPump)
    {
        const auto reply = takeNextPending();

        if (! reply.has_value())
            break;

        // The reply has already left the queue, so continuing here drops it, uncounted.
        if (! route.isInputOpen (instrumentInput))
            continue;

        // A partial delivery hands over the first bytesSoFar bytes of the message and is not
        // counted; the whole message follows as an entry of its own with bytesSoFar at 0.
        if (reply->bytesSoFar > 0)
        {
            route.receivePartialSysex (instrumentInput, reply->message->getRawData(), reply->bytesSoFar, 0.0);
        }
        else
        {
            route.receive (instrumentInput, *reply->message);
            ++delivered;
        }
    }

    return delivered;
}

int EmulatedInstrument::getNumPendingReplies() const
{
    const std::lock_guard<std::mutex> guard (stateMutex);
    // Partial announcements are left out, so a bank dump counts as one reply however many chunks
    // announce it.
    return (int) std::count_if (pending.begin(), pending.end(), [] (const Pending& p) { return p.bytesSoFar == 0; });
}

std::vector<juce::MidiMessage> EmulatedInstrument::getReceived() const
{
    const std::lock_guard<std::mutex> guard (stateMutex);
    // Returns a copy made under the lock, so the caller can walk through it while other threads go
    // on sending.
    return received;
}

std::vector<juce::MidiMessage> EmulatedInstrument::getIgnored() const
{
    const std::lock_guard<std::mutex> guard (stateMutex);
    return ignored;
}

// Takes a single entry and releases the lock on return. The processor may answer a delivery with a
// send on the same thread, which locks the state mutex again in messageSent.
std::optional<EmulatedInstrument::Pending> EmulatedInstrument::takeNextPending()
{
    const std::lock_guard<std::mutex> guard (stateMutex);

    if (pending.empty())
        return std::nullopt;

    auto next = pending.front();
    pending.pop_front();
    return next;
}

//==============================================================================
void EmulatedInstrument::turnKnob (Nrpn parameter, int value)
{
    const std::lock_guard<std::mutex> guard (stateMutex);
    const bool known = setParameterValue (parameter, value);
    jassert (known);   // the panel has no knob for an NRPN number the instrument does not know

    if (known)
    {
        // Only the panel moves this marker; a parameter set by a message through the route leaves
        // it where it was.
        editedParameter = parameter;
        queueNrpn (parameter, value);
    }
}

void EmulatedInstrument::selectPreset (int slot)
{
    const std::lock_guard<std::mutex> guard (stateMutex);

    // A slot outside the bank changes nothing and reports nothing.
    if (loadSlot (slot))
    {
        // Bank select goes out ahead of the program change, the order handleChannelMessage relies
        // on in the other direction. Slot 200 is sent as controller 0 = 0, controller 32 = 1 and
        // program 72.
        queueController (0, slot / 16384);
        queueController (32, slot / 128 % 128);
        queue (juce::MidiMessage::programChange (transmitChannel(), slot % 128));
    }
}

void EmulatedInstrument::storeEditBuffer (int slot)
{
    const std::lock_guard<std::mutex> guard (stateMutex);
    // The slot must lie in the bank, as the index below is not checked again.
    jassert (juce::isPositiveAndBelow (slot, numSlots));
    bank[(size_t) slot] = editBuffer;
    queue (messageOf (bankSlotDump (slot)));
}

void EmulatedInstrument::changeSetting (int sysexId, int value)
{
    const std::lock_guard<std::mutex> guard (stateMutex);
    const auto& words = instrumentTables().wordsBySysexId;
    const auto word = words.find (sysexId);
    jassert (word != words.end());

    if (word != words.end())
    {
        globals[(size_t) word->second] = (juce::uint16) value;
        // The value is split into two 7-bit halves, so 300 travels as 2 and 44, in the places
        // where applySetting reads them. The number must be below 128 to stay a data byte.
        queue (messageOf (bytesOf ({ 0xF0, 0x04, 0x0C, 0x23, sysexId, value / 128 % 128, value % 128, 0x00, 0xF7 })));
    }
}

void EmulatedInstrument::recordSequence (const SysexReader::CArpeg& sequence)
{
    const std::lock_guard<std::mutex> guard (stateMutex);
    editBuffer.sequence = sequence;
    // Packing writes into the record it is called on, so a copy is packed and the edit buffer
    // keeps only the new sequence. The message is built from the packed form, hence the order.
    auto packer = editBuffer;
    packer.PackSequence (&packer.packedPreset);
    queue (messageOf (packer.createMemoryFromPackedSequence()));
}

int EmulatedInstrument::getSetting (int sysexId) const
{
    const std::lock_guard<std::mutex> guard (stateMutex);
    const auto& words = instrumentTables().wordsBySysexId;
    const auto word = words.find (sysexId);
    return word != words.end() ? globals[(size_t) word->second] : -1;
}

int EmulatedInstrument::getParameterValue (Nrpn parameter) const
{
    // The test's thread asks while the sending thread may be changing the edit buffer.
    const std::lock_guard<std::mutex> guard (stateMutex);
    // The lock is taken here and not in parameterValue, because answerParameter calls that one
    // with the mutex already held.
    return parameterValue (parameter);
}

// Looks in three places: a parameter with a preset field is read from the edit buffer, one without
// from the values set so far, and failing that its table default is given. An NRPN number absent
// from the table gives -1.
int EmulatedInstrument::parameterValue (Nrpn parameter) const
{
    const auto& rows = instrumentTables().rowsByNrpn;
    const auto row = rows.find (parameter.number());

    if (row == rows.end())
        return -1;

    if (row->second.structureId >= 0)
        return editBuffer.preset[row->second.structureId];

    const auto stored = valuesOutsideThePreset.find (parameter.number());
    return stored != valuesOutsideThePreset.end() ? stored->second : row->second.defaultValue;
}

//==============================================================================
void EmulatedInstrument::messageSent (const juce::MidiMessage& message)
{
    // Held until the message is fully handled, so every handler in the command table runs under it
    // and must use the helpers that don't lock. Handlers only queue their answers; nothing is
    // delivered from here.
    const std::lock_guard<std::mutex> guard (stateMutex);
    received.push_back (message);

    // The echo leaves as the message comes in, before the message has done anything: the
    // setting that switches the echo on is not echoed, the one that switches it off is.
    if (echoesItsCable())
        queue (message);

    const bool used = message.isSysEx() ? handleSysex (message.getRawData(), message.getRawDataSize())
                                        : handleChannelMessage (message);
    if (! used)
        ignored.push_back (message);
}

bool EmulatedInstrument::handleSysex (const juce::uint8* bytes, int size)
{
    if (! isOwnSysex (bytes, size))
        return false;

    // The first row that fits decides. A fixed size in the row is what lets its handler index the
    // bytes unchecked: a 17-byte message of kind 06 03 reaches answerBank, while the same start
    // with another length matches no row and ends up among the ignored.
    for (const auto& command : commands)
        if (bytes[3] == command.kind
            && (command.subKind == anySubKind || bytes[4] == command.subKind)
            && (command.size == anySize || size == command.size))
            return (this->*command.apply) (bytes, size);

    return false;
}

bool EmulatedInstrument::handleChannelMessage (const juce::MidiMessage& message)
{
    if (! isOnReceiveChannel (message.getChannel()))
        return false;

    // The bank-select registers persist between messages: with controller 32 at 1, program 72
    // loads slot 1 * 128 + 72 = 200. A slot beyond the bank returns false, so the message is
    // listed as ignored.
    if (message.isController())
        applyController (message.getControllerNumber(), message.getControllerValue());
    else if (message.isProgramChange())
        return loadSlot (message.getProgramChangeNumber() + bankSelectMsb * 16384 + bankSelectLsb * 128);

    // Notes, wheels, pressure and mapped controllers play the sound and change nothing kept here.
    return true;
}

// Gathers a parameter change from four controllers: 99 and 98 choose the number, 6 holds the upper
// half of the value and 38 completes and applies it. With 6 at 2, a 38 of 44 sets 300. A 6 with no
// 38 after it changes nothing.
void EmulatedInstrument::applyController (int controller, int value)
{
    switch (controller)
    {
        // Choosing a parameter clears the upper half, so that a value left from the previous
        // parameter can't leak into the next.
        case 99: selectedNrpn.msb = value; dataEntryMsb = 0; break;
        case 98: selectedNrpn.lsb = value; dataEntryMsb = 0; break;
        case 6:  dataEntryMsb = value; break;
        // The result is dropped, so a change to an unknown NRPN number isn't listed as ignored
        // here, unlike one sent through applyParameter.
        case 38: setParameterValue (selectedNrpn, dataEntryMsb * 128 + value); break;
        case 0:  bankSelectMsb = value; break;
        case 32: bankSelectLsb = value; break;
        default: break;
    }
}

bool EmulatedInstrument::isOnReceiveChannel (int channel) const noexcept
{
    const int setting = globals[receiveChannelWord];
    // JUCE gives channel 0 to messages that have none, and these are refused even when all
    // channels are on. The setting counts from 0, so 4 means channel 5.
    return channel > 0 && (setting == allChannels || channel == setting + 1);
}

bool EmulatedInstrument::echoesItsCable() const
{
    const auto& words = instrumentTables().wordsBySysexId;
    // Picks the setting of the input the cable is plugged into, then tests the bit of the output
    // on that same cable. On USB a value of 1 echoes to DIN alone, so nothing comes back; 2 or 3
    // does.
    const int setting = globals[(size_t) words.at (cableIsDin ? dinEchoSysexId : usbEchoSysexId)];
    return (setting & (cableIsDin ? toDin : toUsb)) != 0;
}

int EmulatedInstrument::transmitChannel() const noexcept
{
    // The stored value counts from 0 while JUCE's channels run from 1 to 16; the limit maps any
    // stored value above 15 to channel 16.
    return juce::jlimit (1, 16, globals[transmitChannelWord] + 1);
}

//==============================================================================
bool EmulatedInstrument::answerPanelSound (const juce::uint8*, int)
{
    queue (messageOf (presetDumpOf (editBuffer)));
    return true;
}

bool EmulatedInstrument::answerBank (const juce::uint8*, int)
{
    // The dump is about 200 KB, so every partial entry and the whole one share a single message
    // instead of holding copies.
    const auto dump = std::make_shared<const juce::MidiMessage> (messageOf (bankDump()));

    // The full length is never queued as a partial. A chunk size of 100000 gives partials of
    // 100000 and 200000 bytes, then the whole dump of 203800.
    if (bankChunkSize > 0)
        for (int soFar = bankChunkSize; soFar < bankDumpSize; soFar += bankChunkSize)
            queue ({ dump, soFar });

    queue ({ dump, 0 });
    return true;
}

bool EmulatedInstrument::answerGlobals (const juce::uint8*, int)
{
    queue (messageOf (globalsDump()));
    return true;
}

bool EmulatedInstrument::answerParameter (const juce::uint8* bytes, int)
{
    const Nrpn parameter { bytes[5], bytes[6] };
    const int value = parameterValue (parameter);

    if (value < 0)
        return false;

    // The answer is four controller messages on the transmit channel, just as for a turned knob,
    // and not a system-exclusive message.
    queueNrpn (parameter, value);
    return true;
}

bool EmulatedInstrument::answerEditedParameter (const juce::uint8*, int)
{
    queue (messageOf (bytesOf ({ 0xF0, 0x04, 0x0C, 0x32, editedParameter.msb, editedParameter.lsb, 0xF7 })));
    return true;
}

bool EmulatedInstrument::answerControlChangeMap (const juce::uint8*, int)
{
    queue (messageOf (controlChangeMapDump()));
    return true;
}

bool EmulatedInstrument::applyParameter (const juce::uint8* bytes, int)
{
    return setParameterValue ({ bytes[5], bytes[6] }, bytes[7] * 128 + bytes[8]);
}

bool EmulatedInstrument::applySetting (const juce::uint8* bytes, int)
{
    const auto& words = instrumentTables().wordsBySysexId;
    // Byte 4 is the setting's number here, not a sub-kind, which is why the table row leaves it
    // unchecked.
    const auto word = words.find (bytes[4]);

    if (word == words.end())
        return false;

    globals[(size_t) word->second] = (juce::uint16) (bytes[5] * 128 + bytes[6]);
    return true;
}

bool EmulatedInstrument::applyControlChangeMap (const juce::uint8* bytes, int size)
{
    // Counts bytes, not entries: a message of 23 bytes leaves 6, which is two entries of three.
    // The command table lets any length through, so the check has to be made here.
    const int entries = size - 1 - controlChangeMapHeaderSize;

    // An empty list is accepted and changes nothing. Controllers that the message doesn't name
    // keep their mapping.
    if (entries < 0 || entries % 3 != 0)
        return false;

    // Each entry carries the parameter ID plus one, so that 1 stands for no parameter.
    for (int i = controlChangeMapHeaderSize; i + 3 < size; i += 3)
        controlChangeMap[bytes[i]] = juce::jmax (0, bytes[i + 1] * 128 + bytes[i + 2] - 1);

    return true;
}

/** The factory CC map, and every CV input back on its default destination, not inverted. */
bool EmulatedInstrument::restoreFactoryMappings (const juce::uint8*, int)
{
    const auto& tables = instrumentTables();
    controlChangeMap = tables.factoryControlChangeMap;

    // A setting number the table lacks is skipped.
    for (const int sysexId : mappingSysexIds)
        if (const auto word = tables.wordsBySysexId.find (sysexId); word != tables.wordsBySysexId.end())
            globals[(size_t) word->second] = (juce::uint16) tables.globalDefaults.at (word->second);

    return true;
}

bool EmulatedInstrument::takeEditBuffer (const juce::uint8* bytes, int size)
{
    // Only the sound is replaced; the last-preset word still names the slot loaded before.
    return editBuffer.fillPresetFromMemory ({ bytes, (size_t) size });
}

bool EmulatedInstrument::takeSequence (const juce::uint8* bytes, int size)
{
    return editBuffer.fillPackedSequenceFromMemory ({ bytes, (size_t) size });
}

bool EmulatedInstrument::storeSlot (const juce::uint8* bytes, int size)
{
    const int slot = bytes[5] * 128 + bytes[6];

    // The slot is tested first, since two 7-bit bytes reach 16383 and would index past the bank.
    // The dump goes straight into the slot and leaves the edit buffer alone.
    if (slot >= numSlots || ! bank[(size_t) slot].fillPresetFromMemory ({ bytes, (size_t) size }))
        return false;

    // Queued only once the slot has taken the dump, so a refused one gets no answer.
    queue (messageOf (bytesOf ({ 0xF0, 0x04, 0x0C, 0x05, 0x05, 0xF7 })));
    return true;
}

bool EmulatedInstrument::restoreBank (const juce::uint8* bytes, int)
{
    for (int slot = 0; slot < numSlots; ++slot)
    {
        // Each record holds only packed data, so a header and F7 are put round it to form a single
        // preset dump that fillPresetFromMemory can read.
        auto dump = SysexDumps::header (SysexDumps::presetKind, 0x00);
        // Records lie 796 bytes apart, but only the packed bytes are copied: slot 2 starts 1592
        // bytes after the header, and the padding at its end is left behind.
        dump.append (bytes + SysexDumps::headerSize + slot * bankSlotRecordSize, packedPresetBytes);
        appendEnd (dump);
        bank[(size_t) slot].fillPresetFromMemory (dump);
    }

    return true;
}

bool EmulatedInstrument::cancelTransfer (const juce::uint8*, int)
{
    // Removes the partial entries along with the whole dump; other replies keep their order. An
    // entry that deliverPendingReplies has already taken still arrives.
    pending.erase (std::remove_if (pending.begin(), pending.end(),
                                   [] (const Pending& p) { return isBankDump (*p.message); }),
                   pending.end());
    return true;
}

//==============================================================================
bool EmulatedInstrument::setParameterValue (Nrpn parameter, int value)
{
    const auto& rows = instrumentTables().rowsByNrpn;
    const auto row = rows.find (parameter.number());

    if (row == rows.end())
        return false;

    // The write goes to the edit buffer, never to the bank, so loading a slot discards it. Values
    // outside the preset are untouched by a load. No range is checked.
    if (row->second.structureId >= 0)
        editBuffer.preset[row->second.structureId] = (juce::uint16) value;
    else
        valuesOutsideThePreset[parameter.number()] = value;

    return true;
}

bool EmulatedInstrument::loadSlot (int slot)
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return false;

    // Replaces the whole edit buffer, unsaved changes included, and records the slot for
    // getCurrentSlot.
    editBuffer = bank[(size_t) slot];
    globals[lastPresetWord] = (juce::uint16) slot;
    return true;
}

void EmulatedInstrument::queueNrpn (Nrpn parameter, int value)
{
    // The number must precede the value, and the upper half the lower, for a receiver that works
    // as applyController does: 300 leaves as 6 = 2, then 38 = 44.
    queueController (99, parameter.msb);
    queueController (98, parameter.lsb);
    queueController (6, value / 128 % 128);
    queueController (38, value % 128);
}

void EmulatedInstrument::queueController (int controller, int value)
{
    queue (juce::MidiMessage::controllerEvent (transmitChannel(), controller, value));
}

void EmulatedInstrument::queue (const juce::MidiMessage& message)
{
    queue ({ std::make_shared<const juce::MidiMessage> (message), 0 });
}

void EmulatedInstrument::queue (Pending reply)
{
    // The caller holds the state mutex, which guards the queue. The notification has no effect
    // when no answering thread was started.
    pending.push_back (std::move (reply));
    replyQueued.notify_one();
}

//==============================================================================
juce::MemoryBlock EmulatedInstrument::bankSlotDump (int slot) const
{
    // Starts from an ordinary preset dump and rewrites the header in place: the kind, then the
    // slot in two 7-bit halves, so slot 200 becomes 1 and 72.
    auto dump = presetDumpOf (bank[(size_t) slot]);
    auto* bytes = static_cast<juce::uint8*> (dump.getData());
    bytes[3] = SysexDumps::bankSlotKind;
    bytes[5] = (juce::uint8) (slot / 128);
    bytes[6] = (juce::uint8) (slot % 128);
    return dump;
}

juce::MemoryBlock EmulatedInstrument::bankDump() const
{
    auto dump = SysexDumps::header (bankKind, 0x00);
    // Zero bytes that fill each packed preset up to its record size. The 256 records take 203776
    // bytes, which leaves 24 of bankDumpSize for the header and F7.
    const juce::MemoryBlock reserved ((size_t) (bankSlotRecordSize - packedPresetBytes), true);

    for (const auto& slot : bank)
    {
        const auto preset = presetDumpOf (slot);
        // Copies from behind the preset's own header and stops before its F7, which would end the
        // bank dump early.
        dump.append (static_cast<const juce::uint8*> (preset.getData()) + SysexDumps::headerSize, packedPresetBytes);
        dump.append (reserved.getData(), reserved.getSize());
    }

    appendEnd (dump);
    return dump;
}

juce::MemoryBlock EmulatedInstrument::globalsDump() const
{
    auto dump = SysexDumps::build (SysexDumps::globalsKind, 0x00, globals.data(), (int) globals.size());
    return dump;
}

juce::MemoryBlock EmulatedInstrument::controlChangeMapDump() const
{
    // Starts zeroed, so bytes not set below stay 0. Byte 4 is one of them, which gives the dump
    // the shape that applyControlChangeMap accepts when it is sent back.
    juce::MemoryBlock dump ((size_t) controlChangeMapHeaderSize, true);
    auto* header = static_cast<juce::uint8*> (dump.getData());
    header[0] = 0xF0;
    header[1] = 0x04;
    header[2] = 0x0C;
    header[3] = 0x18;
    header[14] = 0x01;
    // Masked to seven bits, because a larger value would break the system-exclusive message.
    header[15] = (juce::uint8) (globals[sysexIdWord] & 0x7F);

    // The ID goes out plus one, the reverse of applyControlChangeMap: 200 is sent as 1 and 73, and
    // no parameter as 0 and 1. The map yields controllers in ascending order.
    for (const auto& [controller, parameterId] : controlChangeMap)
        dump.append (bytesOf ({ controller, (parameterId + 1) / 128, (parameterId + 1) % 128 }).getData(), 3);

    appendEnd (dump);
    return dump;
}

//==============================================================================
bool EmulatedInstrument::restoreFactoryGlobals (const juce::uint8*, int)
{
    setFactoryGlobals();
    return true;
}

bool EmulatedInstrument::startNoteCalibration (const juce::uint8* bytes, int)
{
    // The table row checks only byte 4, so the second selecting byte is tested here; any other
    // value leaves the message among the ignored.
    if (bytes[5] != 0x74)
        return false;

    calibratingNotes = true;
    // Counts every start, even one that arrives while calibration is already running; stops are
    // counted the same way, with or without a start before them.
    ++calibrationStarts;
    return true;
}

bool EmulatedInstrument::stopNoteCalibration (const juce::uint8*, int)
{
    calibratingNotes = false;
    ++calibrationStops;
    return true;
}
