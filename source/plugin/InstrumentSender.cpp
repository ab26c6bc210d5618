/*
 * Builds the bytes for the instrument and puts them on the send queue. Requests, settings, the
 * controller map and the dumps start as hex text, which sendText() turns into a message for
 * send(). Controllers go to send() directly, and send() empties a full queue before trying once
 * more. The parameter-value forms skip text and send() and call push() themselves, because they
 * also run on the audio thread. push() is the one place where bytes enter the queue, and it starts
 * the sending thread only from the message thread.
 */
#include "InstrumentSender.h"
#include "DrelConverters.h"
#include "InstrumentMessages.h"
#include "PluginProcessor.h"
#include "SysexDumps.h"

// The id as two hex digits, to stand in for "[sysex id]" in the message templates. A missing
// setting counts as 0.
juce::String InstrumentSender::sysexIdText() const
{
    return InstrumentMessages::twoDigitHex (InstrumentMessages::dataByte (processor.settingsFile->getIntValue ("sysex_id", 0)));
}

int InstrumentSender::receiveChannel() const
{
    // The setting counts channels from 0: a stored 0 gives channel 1 and 15 gives 16, while a
    // stray 20 becomes 21 and is held at 16.
    return juce::jlimit (1, 16, processor.settingsFile->getIntValue ("midi_channel_in", 0) + 1);
}

bool InstrumentSender::sendText (const juce::String& text)
{
    return send (InstrumentMessages::fromText (text));
}

bool InstrumentSender::canReachInstrument() const
{
    return processor.pluginInstanceIsActive && processor.getMidiRoute().isOutputOpen();
}

bool InstrumentSender::send (const juce::MidiMessage& message)
{
    if (! processor.pluginInstanceIsActive)
        return false;

    // A full queue (a whole bank on its way) is emptied here rather than losing the message.
    if (! push (message.getRawData(), message.getRawDataSize()))
    {
        queue.flush();
        // The result is not looked at again: what send() returns tells whether an output is open,
        // not whether the bytes have left.
        push (message.getRawData(), message.getRawDataSize());
    }

    return processor.getMidiRoute().isOutputOpen();
}

bool InstrumentSender::queueWithoutFlushing (const juce::MidiMessage& message)
{
    return canReachInstrument() && push (message.getRawData(), message.getRawDataSize());
}

bool InstrumentSender::push (const void* data, int size)
{
    if (! queue.push (data, size))
        return false;

    // The sending thread starts with the first message; what other threads queue before
    // it runs is started by the processor's next timer tick.
    if (processor.isOnMessageThread())
        queue.startSending();

    return true;
}

void InstrumentSender::sendController (int controller, int value)
{
    // The mask wraps rather than limits: a value of 130 goes out as 2, so callers must bring their
    // values into 0..127 first.
    send (juce::MidiMessage::controllerEvent (receiveChannel(), controller & 0x7F, value & 0x7F));
}

void InstrumentSender::selectParameter (int msb, int lsb)
{
    // Controllers 99 and 98 are MIDI's NRPN number, high part then low part. Data entry
    // controllers sent afterwards act on the parameter chosen here, so this has to come first.
    sendController (99, msb);
    sendController (98, lsb);
}

void InstrumentSender::sendOnOffDataEntry (float value)
{
    // A value that rounds to -1 stands for "nothing to send". An on value of 1 goes out as data
    // entry high (6) with 0, then data entry low (38) with 1.
    const int rounded = DrelConverters::roundHalfAwayFromZero (value);

    if (processor.sendToHardware && rounded != -1)
    {
        sendController (6, 0);
        sendController (38, rounded);
    }
}

void InstrumentSender::sendParameterValue (int msb, int lsb, int dataMsb, int dataLsb)
{
    // The bytes of the parameter-value message, built in place: this runs on the host's
    // audio thread too, where no text may be built.
    const juce::uint8 message[] = { 0xF0, 0x04, 0x0C, 0x37, 0x01,
                                    (juce::uint8) InstrumentMessages::dataByte (msb), (juce::uint8) InstrumentMessages::dataByte (lsb),
                                    (juce::uint8) InstrumentMessages::dataByte (dataMsb), (juce::uint8) InstrumentMessages::dataByte (dataLsb),
                                    0xF7 };

    if (processor.pluginInstanceIsActive)
        push (message, (int) sizeof (message));
}

void InstrumentSender::send14BitValue (int id, float value01)
{
    const int v = DrelConverters::convertFloatTo14bitsInt (value01);
    const auto& row = processor.parametersManager.getRowInfo (id);

    // A row with a negative number on either side has no address in the instrument, so its value
    // is not sent. The two sender methods below keep the same rule.
    if (row.nrpnMsb >= 0 && row.nrpnLsb >= 0)
        sendParameterValue (row.nrpnMsb, row.nrpnLsb, DrelConverters::getMSBFrom14bitsInt (v), DrelConverters::getLSBFrom14bitsInt (v));
}

void InstrumentSender::sendSteppedValue (int id, float value01)
{
    // The nearest step, as the parameter stores it: a host value a little below a step (as
    // some hosts give them) still sends that step, and one between two the nearer of them.
    const int v = DrelConverters::roundHalfAwayFromZero (processor.parametersManager.convertFrom01 (id, value01));
    const auto& row = processor.parametersManager.getRowInfo (id);

    // A step above 127 needs both data bytes: 200 goes out as 1 and 72 (1 * 128 + 72), while 5
    // goes out as 0 and 5.
    if (row.nrpnMsb >= 0 && row.nrpnLsb >= 0)
        sendParameterValue (row.nrpnMsb, row.nrpnLsb, v > 127 ? v / 128 : 0, v > 127 ? v % 128 : v);
}

void InstrumentSender::sendOnOffValue (int id, float value01)
{
    const auto& row = processor.parametersManager.getRowInfo (id);

    if (row.nrpnMsb >= 0 && row.nrpnLsb >= 0)
        sendParameterValue (row.nrpnMsb, row.nrpnLsb, 0, DrelConverters::roundHalfAwayFromZero (value01));
}

void InstrumentSender::requestGlobals()      { sendText (InstrumentMessages::globalsRequest); }
void InstrumentSender::requestAllPresets()   { sendText (InstrumentMessages::allPresetsRequest); }
void InstrumentSender::requestMapping()      { sendText (InstrumentMessages::mappingRequest); }
void InstrumentSender::cancelTransfer()      { sendText (InstrumentMessages::cancelTransfer); }

void InstrumentSender::requestPanelSound()
{
    sendText (InstrumentMessages::fill (InstrumentMessages::panelSoundRequest, { { "[sysex id]", sysexIdText() } }));
}

void InstrumentSender::requestCurrentNrpn()
{
    sendText (InstrumentMessages::fill (InstrumentMessages::editedParameterRequest, { { "[sysex id]", sysexIdText() } }));
}

void InstrumentSender::requestNrpnParameter (int msb, int lsb)
{
    // Each number is brought to a data byte before it becomes text, so that no argument can put a
    // status byte inside the message.
    sendText (InstrumentMessages::fill (InstrumentMessages::parameterRequest,
                                        { { "aa", InstrumentMessages::plainHex (InstrumentMessages::dataByte (msb)) },
                                          { "bb", InstrumentMessages::plainHex (InstrumentMessages::dataByte (lsb)) },
                                          { "[sysex id]", sysexIdText() } }));
}

void InstrumentSender::sendGlobalSetting (int sysexId, int valueHigh, int valueLow)
{
    sendText (InstrumentMessages::fill (InstrumentMessages::globalSetting,
                                        { { "aa", InstrumentMessages::plainHex (InstrumentMessages::dataByte (sysexId)) },
                                          { "bb", InstrumentMessages::plainHex (InstrumentMessages::dataByte (valueHigh)) },
                                          { "cc", InstrumentMessages::plainHex (InstrumentMessages::dataByte (valueLow)) } }));
}

void InstrumentSender::sendControllerMap()
{
    // The map's property names are controller numbers and its values are parameter descriptions,
    // which are looked up here to get the ids the instrument is sent.
    const auto& map = processor.ccMapping;
    auto text = InstrumentMessages::fill (InstrumentMessages::mappingHeader, { { "[sysex id]", sysexIdText() } });

    for (int i = 0; i < map.getNumProperties(); ++i)
    {
        const auto name = map.getPropertyName (i).toString();
        // Text that does not start with a digit reads as 0, which is a valid controller, so the
        // characters are checked below as well as the range.
        const int controller = name.getIntValue();

        // A map entry from the settings that is no controller number never reaches the message.
        if (! name.containsOnly ("0123456789") || ! juce::isPositiveAndBelow (controller, 128))
            continue;

        const auto description = map[map.getPropertyName (i)].toString();
        // An empty description is sent as id 0, without a lookup. A negative id leaves the
        // controller out of the message.
        const int id = description.isEmpty() ? 0 : processor.parametersManager.getIdForDescription (description);

        // Three bytes per controller: its number, then the id plus 1 split into two 7-bit parts.
        // Controller 7 with id 130 gives 131, so "07 01 03" is added.
        if (id >= 0)
            text << " " << InstrumentMessages::twoDigitHex (controller)
                 << " " << InstrumentMessages::twoDigitHex ((id + 1) / 128)
                 << " " << InstrumentMessages::twoDigitHex ((id + 1) % 128);
    }

    sendText (text + " F7");
}

void InstrumentSender::sendDumpAsText (const juce::MemoryBlock& dump, size_t expectedSize)
{
    // A dump that is not whole and 7-bit clean would corrupt what the instrument stores.
    if (SysexDumps::isWellFormed (dump.getData(), dump.getSize(), expectedSize))
        sendText (InstrumentMessages::asText (dump.getData(), dump.getSize()));
}

void InstrumentSender::sendToPanelSound (SysexReader reader)
{
    // The header is written over the first bytes of the dump, so a dump shorter than that is
    // turned away before anything is copied.
    if (reader.sysexData.getSize() < (size_t) SysexDumps::headerSize)
        return;

    // The reader came by value, so only this copy gets the edit buffer's header and the caller's
    // preset keeps its own. The size check follows in sendDumpAsText().
    const auto header = InstrumentMessages::fromText (InstrumentMessages::editBufferHeader);
    reader.sysexData.copyFrom (header.getRawData(), 0, (size_t) header.getRawDataSize());
    sendDumpAsText (reader.sysexData, SysexDumps::presetDumpSize);
}

void InstrumentSender::sendActiveSequence()
{
    juce::MemoryBlock dump;

    // The sequence is packed and copied out while editCurrentPreset() holds the preset lock. The
    // sending happens after the lock is released, so a full queue cannot keep other users of the
    // preset waiting.
    processor.editCurrentPreset ([&dump] (SysexReader& preset)
    {
        preset.PackSequence (&preset.packedPreset);
        dump = preset.createMemoryFromPackedSequence();
    });

    sendDumpAsText (dump, SysexDumps::sequenceDumpSize);
}
