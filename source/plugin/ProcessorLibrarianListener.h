#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** What the processor tells the librarian about the instrument's bank and the current preset
    file. The librarian registers one for as long as it exists; every call comes on the
    message thread. */
class ProcessorLibrarianListener
{
public:
    virtual ~ProcessorLibrarianListener() = default;

    /** The folder that mirrors the instrument's bank, one file per slot. */
    virtual juce::File getBankFolder() const = 0;
    /** The instrument's current slot: its row lights up. */
    virtual void lightBankRow (int slot) = 0;
    /** The instrument moved to this slot: the mirrored slot becomes the current preset. */
    virtual void loadHardwarePreset (int slot) = 0;
    /** The preset file that the current preset now comes from. */
    virtual void setCurrentFile (const juce::File& presetFile) = 0;
    /** The current preset was written into this file. */
    virtual void presetFileWritten (const juce::File& presetFile) = 0;
    /** The current preset comes from no file and no bank slot any more; a save asks for a file. */
    virtual void soundLeftItsFile() = 0;
    /** The presets the editor's selectors list have changed. */
    virtual void presetSelectorOutdated() = 0;
    /** A slot dump arrived and is about to replace (or create) this slot file. */
    virtual void slotArriving (const juce::File& slotFile, const juce::String& presetName) = 0;
    /** A bank on its way into the bank folder is about to replace the folder itself: the
        librarian keeps the dump just arrived for this slot and writes it once the bank is in
        place (or the old one kept), so the processor must leave the folder alone meanwhile. */
    virtual bool writesSlotAfterTheBank (int slot) const = 0;
    /** A slot dump has been written into the bank folder. */
    virtual void slotWritten (int slot) = 0;
    /** A port to the instrument was opened by choice: the bank may need asking for again. */
    virtual void instrumentPortOpened() = 0;
    /** Every message from the instrument, before the processor handles it. */
    virtual void instrumentMessageArrived (const juce::MidiMessage& message) = 0;
    /** The instrument was told to stop a bank transfer. */
    virtual void transferWasCancelled() = 0;
};
