/*
 * Lists the bank folder into slotFiles, opens a reader for each entry and paints the table from
 * those readers, so an index means the same slot in both arrays. Loading a slot and selecting one
 * on the instrument both store currentRow and report to the listener. A rename is written to the
 * slot file and flagged in slotModified, which paint reads back.
 */
#include "HardwareBank.h"
#include "ModifiedRows.h"
#include "DataFolder.h"
#include "DrelConverters.h"
#include "PluginProcessor.h"
#include "PresetFolderListing.h"
#include "PresetListPainter.h"

namespace
{
    constexpr int bankNumParameterId = 174;   // BankNum: the bank of the loaded slot, 16 slots a bank

    juce::File createdBankFolder()
    {
        // Called from the initialiser list, so the folder is created before reloadFolder lists it.
        const auto folder = DataFolder::hardwareBank();
        folder.createDirectory();
        return folder;
    }
}

HardwareBank::HardwareBank (PluginAudioProcessor* processorToUse, Listener* listenerToTell)
    : bankFolder (createdBankFolder()), processor (processorToUse), listener (listenerToTell)
{
    setName ("HardwareBank");
    bankStatus_l.setJustificationType (juce::Justification::centred);
    bankStatus_l.setColour (juce::Label::textColourId, juce::Colours::red);
    addChildComponent (bankStatus_l);
    reloadFolder();
}

void HardwareBank::reloadFolder()
{
    slotFiles = PresetFolderListing::presetFiles (bankFolder);
    slotReaders.clear();

    for (const auto& file : slotFiles)
        slotReaders.add (new SysexReader (file));

    repaint();
}

void HardwareBank::loadHardwarePreset (int slot)
{
    // The row is stored even when the checks below stop the load; the listener is told only when
    // they pass.
    currentRow = slot;

    if (! juce::isPositiveAndBelow (slot, numSlots) || ! isWholeBankMirrored() || ! slotFiles[slot].existsAsFile())
        return;

    processor->loadPreset (slotFiles[slot], false);
    // Integer division gives the bank: slot 37 is in bank 2.
    processor->applyParameter (bankNumParameterId,
                               processor->parametersManager.convertTo01 (bankNumParameterId, (float) (slot / 16)), false);
    if (listener != nullptr)
        listener->bankSlotBecameActive (currentRow);
}

void HardwareBank::sendProgramChange (int slot)
{
    processor->currentPresetNumber = slot;
    currentRow = slot;

    if (slot >= 0)
    {
        // The bank select has to precede the program change it applies to. Slot 200 goes out as
        // MSB 0, LSB 1 and program 72.
        const auto channel = processor->receiveChannel();
        processor->sendMidiMessage (juce::MidiMessage::controllerEvent (channel, 0, slot / 16384));
        processor->sendMidiMessage (juce::MidiMessage::controllerEvent (channel, 32, slot / 128));
        processor->sendMidiMessage (juce::MidiMessage::programChange (channel, slot % 128));
    }

    if (listener != nullptr)
        listener->bankSlotBecameActive (slot);
}

bool HardwareBank::setPresetName (int slot, const juce::String& name)
{
    const auto legal = DrelConverters::createLegalPresetName (name);
    auto* reader = slotReaders[slot];

    // An index outside the array gives a null reader, and a name may have no legal characters
    // left.
    if (reader == nullptr || legal.isEmpty())
        return false;

    const auto slotFile = reader->getFile();
    const bool slotIsLoaded = listener != nullptr && slotFile == listener->presetFileLoaded();
    // Both branches below use this, so the same legal name is written either way.
    const auto rename = [&legal] (SysexReader& preset) { preset.setPresetName (legal); };
    bool written = false;

    if (slotIsLoaded)
    {
        written = processor->writeCurrentPresetToFile (slotFile, rename);
    }
    else
    {
        rename (*reader);
        written = reader->writePresetToFile (slotFile);
    }

    // Flagged only after a successful write, so a failed rename leaves the slot's mark as it was.
    if (written && juce::isPositiveAndBelow (slot, numSlots))
        slotModified[(size_t) slot] = true;

    return written;
}

void HardwareBank::setRowModified (int slot, bool modified)
{
    auto& settings = *processor->settingsFile;
    settings.setValue ("modifiedRows", ModifiedRows::withRow (settings.getValue ("modifiedRows"), slot, modified));
    settings.saveIfNeeded();
}

void HardwareBank::panelLibrarianAutoSync()
{
    if (listener != nullptr)
        listener->bankSlotsNeedSending();
}

void HardwareBank::paint (juce::Graphics& g)
{
    // The folder can hold more files than there are flags, hence the range check.
    PresetListPainter::paint (g, getLocalBounds(), slotReaders, currentRow,
                              [this] (int row) { return juce::isPositiveAndBelow (row, numSlots) && slotModified[(size_t) row]; });
}

void HardwareBank::resized()
{
    bankStatus_l.setBounds (getLocalBounds().withSizeKeepingCentre (getWidth(), 24));
}
