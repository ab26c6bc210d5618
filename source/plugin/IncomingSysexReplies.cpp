/*
 * Checks each system-exclusive message for the instrument's header, then passes it by its fourth
 * byte to the handler for that kind of reply. Sound dumps are parsed into a reader of their own
 * first, so one that cannot be read leaves the current preset alone. Results go to the processor's
 * preset, the settings file, the controller map or the bank folder, and the librarian and editor
 * are told when they exist. Two-byte numbers are seven bits each, high byte first.
 */
#include "IncomingSysexReplies.h"
#include "AtomicFile.h"
#include "DataFolder.h"
#include "IncomingChannelMessages.h"
#include "PluginProcessor.h"
#include "SysexDumps.h"

namespace
{
    constexpr int bankNumId = 174;

    enum Reply { bankSlot = 0x02, panelSound = 0x04, globals = 0x07, sequence = 0x08, controllerMap = 0x18,
                 singleSetting = 0x23, selectedNrpn = 0x32, currentSlot = 0x36 };

    // The first and last byte are left out because the F0 and F7 that frame a message have the
    // high bit set. Between them such a bit means a damaged message, and would spoil the sums of
    // 128 * high + low.
    bool isSevenBitClean (const juce::uint8* bytes, int size)
    {
        for (int i = 1; i + 1 < size; ++i)
            if (bytes[i] >= 0x80)
                return false;

        return true;
    }

    /** The map itself carries 00 in byte 4; 01 asks for it and 7D restores the factory map.
        An instrument that echoes its input sends these commands of ours back: no map. */
    bool isControllerMapCommand (const juce::uint8* bytes)
    {
        return bytes[4] == 0x01 || bytes[4] == 0x7D;
    }

    // Sound dumps count only at their full size; a current-slot reply does not count at all.
    bool showsTheInstrumentIsThere (int kind, int size)
    {
        const bool isDump = (kind == panelSound || kind == bankSlot) && size == SysexDumps::presetDumpSize;
        return isDump || kind == globals || kind == singleSetting || kind == controllerMap
                      || kind == sequence || kind == selectedNrpn;
    }
}

void IncomingSysexReplies::handle (const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    const int size = message.getRawDataSize();

    // The size is tested first: the header check, the kind and isControllerMapCommand read up to
    // byte 4.
    if (size < 5 || bytes[1] != 0x04 || bytes[2] != 0x0C || ! isSevenBitClean (bytes, size))
        return;

    const int kind = bytes[3];

    // Set before the reply is parsed, so a globals dump of the wrong size still shows that
    // something answered.
    if (showsTheInstrumentIsThere (kind, size))
        processor.hardwareAnswered = true;

    switch (kind)
    {
        case panelSound:
            if (size == SysexDumps::presetDumpSize)
                handlePanelSound (message);
            break;

        case globals:        handleGlobals (message); break;
        case singleSetting:  handleSingleSetting (bytes, size); break;
        case controllerMap:
            if (! isControllerMapCommand (bytes))
                handleControlChangeMap (bytes, size);
            break;
        case sequence:       handleSequence (message); break;

        case selectedNrpn:
            // Four bytes up to the kind, two data bytes and the closing F7 make 7.
            if (size >= 7)
                channelMessages.selectNrpn (bytes[4], bytes[5]);
            break;

        case currentSlot:
            // Data bytes 1 and 5 mean slot 133.
            if (size >= 7)
                handleCurrentSlot (bytes[4] * 128 + bytes[5]);
            break;

        case bankSlot:
            if (size == SysexDumps::presetDumpSize)
                handleBankSlot (message);
            break;

        default:
            break;
    }
}

void IncomingSysexReplies::refreshPagesSoon (int milliseconds)
{
    if (auto* editor = processor.getEditorListener())
        editor->refreshPagesSoon (milliseconds);
}

void IncomingSysexReplies::handlePanelSound (const juce::MidiMessage& message)
{
    SysexReader reader;

    if (! reader.fillPresetFromSysex (message))
        return;

    // Reached only with a readable dump, so a damaged one neither replaces the sound nor marks the
    // instrument as connected.
    processor.loadPreset (reader, false);

    if (auto* librarian = processor.getLibrarianListener())
        librarian->presetSelectorOutdated();

    processor.settingsFile->setValue ("HardwareIsConnected", true);
    processor.settingsFile->saveIfNeeded();
}

void IncomingSysexReplies::handleCurrentSlot (int slot)
{
    if (! IncomingChannelMessages::isPresetSlot (slot))
        return;

    // The number is noted even when the hardware's presets are not followed; only loading the
    // sound depends on that setting.
    processor.currentPresetNumber = slot;

    if (auto* librarian = processor.getLibrarianListener(); librarian != nullptr && processor.followHardwarePresets)
        librarian->loadHardwarePreset (slot);
}

// Takes one slot of the bank: the librarian hears of it first, then the dump is written to the
// slot's file or held back, and last the sound becomes the current one if the hardware's presets
// are followed.
void IncomingSysexReplies::handleBankSlot (const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    const int slot = bytes[5] * 128 + bytes[6];
    auto* librarian = processor.getLibrarianListener();
    SysexReader reader;

    // The slot number names a file: only the instrument's 256 slots are accepted.
    if (librarian == nullptr || ! IncomingChannelMessages::isPresetSlot (slot) || ! reader.fillPresetFromSysex (message))
        return;

    const auto file = DataFolder::bankSlot (librarian->getBankFolder(), slot);
    // Called before the file is touched, so a file that exists still holds the slot's earlier
    // sound here.
    librarian->slotArriving (file, reader.getPresetName());

    if (librarian->writesSlotAfterTheBank (slot))
        return followSlotHeldForAfterTheBank (reader, slot);

    // An existing file is rewritten through the reader; a slot without a file gets the message's
    // bytes just as they came.
    if (file.existsAsFile())
        reader.writePresetToFile (file);
    else
        AtomicFile::write (file, message.getRawData(), (size_t) message.getRawDataSize());

    // Without following, the bank file is up to date but the sound being edited stays as it is.
    if (! processor.followHardwarePresets)
        return;

    librarian->slotWritten (slot);
    // Loads from the file, so this must come after the write above.
    processor.loadPreset (file, false);
    showFollowedSlot (slot);
}

// The slot's file still holds the older preset, so the sound comes from the dump itself.
void IncomingSysexReplies::followSlotHeldForAfterTheBank (const SysexReader& reader, int slot)
{
    if (! processor.followHardwarePresets)
        return;

    processor.loadPreset (reader, false);
    showFollowedSlot (slot);
}

// Uses the librarian without a check: it is reached only from handleBankSlot, which has returned
// already if there is none.
void IncomingSysexReplies::showFollowedSlot (int slot)
{
    processor.getLibrarianListener()->presetSelectorOutdated();
    processor.currentPresetNumber = slot;
    processor.getLibrarianListener()->lightBankRow (slot);
    processor.editorNeedsRefresh = true;
}

// The size takes the place of the firmware version, as in "Invalid sysex: 120". The instrument
// still counts as connected, because it did reply.
void IncomingSysexReplies::recordInvalidSysex (int size)
{
    auto& settings = *processor.settingsFile;
    settings.setValue ("FirmwareVersion", "Invalid sysex: " + juce::String (size));
    settings.setValue ("HardwareIsConnected", true);
    settings.saveIfNeeded();
    refreshPagesSoon (10);
}

void IncomingSysexReplies::handleGlobals (const juce::MidiMessage& message)
{
    if (message.getRawDataSize() != SysexDumps::globalsDumpSize)
    {
        recordInvalidSysex (message.getRawDataSize());
        return;
    }

    SysexReader reader;

    if (! reader.fillGlobalsFromSysex (message))
        return;

    auto& settings = *processor.settingsFile;

    // Each row's type is the name of a setting and its StructureID the index of the word that
    // holds the value. The test for empty text is needed because getIntValue turns it into 0,
    // which would pass as a valid index.
    for (const auto& row : processor.globalSettingsTree)
    {
        const auto structureId = row["StructureID"].toString();

        if (row["Disabled"].toString().isEmpty() && structureId.isNotEmpty()
            && juce::isPositiveAndBelow (structureId.getIntValue(), SysexReader::numGlobalWords))
            settings.setValue (row.getType().toString(), (int) reader.globals[structureId.getIntValue()]);
    }

    // Words 1, 2 and 0 become "1.2.0".
    settings.setValue ("FirmwareVersion", juce::String (reader.globals[47]) + "." + juce::String (reader.globals[48])
                                              + "." + juce::String (reader.globals[49]));
    settings.setValue ("HardwareIsConnected", true);

    if (const int lastPreset = reader.globals[2]; IncomingChannelMessages::isPresetSlot (lastPreset))
    {
        processor.currentPresetNumber = lastPreset;
        // A bank holds 16 presets: slot 37 lies in bank 2. A number outside the slots leaves both
        // the preset number and the bank alone.
        processor.parametersManager.setValue (bankNumId, (float) (lastPreset / 16));

        // The row shows where the instrument is; the sound being edited keeps the file it came from.
        if (auto* librarian = processor.getLibrarianListener())
            librarian->lightBankRow (lastPreset);
    }

    processor.requestNrpnParameter (6, 32);
    settings.saveIfNeeded();
    refreshPagesSoon (60);
}

void IncomingSysexReplies::handleSingleSetting (const juce::uint8* bytes, int size)
{
    if (size != 9)
    {
        recordInvalidSysex (size);
        return;
    }

    const auto sysexId = juce::String (bytes[4]);
    // Bytes 1 and 3 give 131.
    const int value = bytes[5] * 128 + bytes[6];

    for (const auto& row : processor.globalSettingsTree)
    {
        if (row["SysexID"].toString() != sysexId)
            continue;

        if (row["Disabled"].toString().isEmpty() && row["StructureID"].toString().isNotEmpty())
        {
            const auto name = row.getType().toString();
            processor.settingsFile->setValue (name, value);

            // The external inputs' settings are also fields of the current preset.
            const char* const externalInputs[] = { "ext_pitch_map", "ext_vol_map", "ext_gate_map", "ext_gate_invert" };

            // The names stand in the order of the preset's fields: "ext_gate_map" is at index 2
            // and so goes to field 181. Reordering the array would write to the wrong fields.
            for (int i = 0; i < 4; ++i)
                if (name == externalInputs[i])
                    processor.writePresetField (179 + i, (juce::uint16) value);
        }

        // Only the first row with this ID is used, even if it is disabled.
        break;
    }

    processor.settingsFile->saveIfNeeded();
    refreshPagesSoon (60);
}

void IncomingSysexReplies::handleControlChangeMap (const juce::uint8* bytes, int size)
{
    auto& map = processor.ccMapping;
    // The dump replaces the whole map, so controllers it does not mention end up unmapped.
    map.removeAllProperties (nullptr);

    // From byte 16 on come groups of three: controller, then the parameter number in two bytes.
    // The limit keeps a whole group in front of the closing F7, so a cut-off group is skipped.
    for (int i = 16; i + 2 < size - 1; i += 3)
    {
        const int controller = bytes[i];

        // In the MIDI standard these are channel mode messages (all sound off, reset all
        // controllers, all notes off), not controls to map.
        if (controller == 120 || controller == 121 || controller == 123)
            continue;

        // Numbers are sent one higher than the id: bytes 1 and 3 give 130. Two zero bytes give -1,
        // stored as an empty name, which handleController takes as unmapped.
        const int id = bytes[i + 1] * 128 + bytes[i + 2] - 1;
        map.setProperty (juce::Identifier (juce::String (controller)),
                         id > 0 ? processor.parametersManager.getParameterName (id) : juce::String(), nullptr);
    }

    if (auto xml = map.createXml())
        processor.settingsFile->setValue ("CCMAPPING", xml.get());

    processor.settingsFile->saveIfNeeded();
    refreshPagesSoon (10);
}

void IncomingSysexReplies::handleSequence (const juce::MidiMessage& message)
{
    SysexReader reader;

    if (! reader.fillPackedSequenceFromSysex (message))
        return;

    // Only the sequence is replaced; the other fields of the current preset keep their edits.
    processor.editCurrentPreset ([&] (SysexReader& preset)
    {
        preset.sequence = reader.sequence;
        processor.lastReceivedSequence = reader.sequence;
    });
    processor.applySequenceSteps (reader.sequence);

    // Told last, when the preset and the steps already hold the new sequence.
    if (auto* editor = processor.getEditorListener())
        editor->sequenceReceived();
}
