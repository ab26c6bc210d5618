#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <atomic>
#include "SysexReader.h"

class PluginAudioProcessor;

/** The librarian's mirror of the instrument's 256 preset slots: the "Hardware bank" folder
    of the data folder with one slot file per slot, shown as a table. It loads slots into
    the editor and selects them on the instrument. */
class HardwareBank : public juce::Component
{
public:
    static constexpr int numSlots = 256;

    /** What the bank needs from the page that shows it, which registers here, so that the
        bank knows nothing of that page. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The slot became the instrument's selected one; the library's active row goes. */
        virtual void bankSlotBecameActive (int slot) = 0;
        /** Slot files were changed and should reach the instrument when AUTO SEND is on. */
        virtual void bankSlotsNeedSending() = 0;
        /** The preset file loaded last: a rename of its slot goes through the current preset. */
        virtual juce::File presetFileLoaded() const = 0;
    };

    /** Without a listener the bank works on its own and tells nobody. */
    HardwareBank (PluginAudioProcessor* processor, Listener* listener);

    /** Re-reads the bank folder into the table. */
    void reloadFolder();

    /** Makes the slot the active row and, when the whole bank is mirrored and the slot's
        file exists, loads it into the editor without forwarding it to the instrument.
        Callable from the MIDI delivery thread. */
    void loadHardwarePreset (int slot);

    /** Selects the slot on the instrument: bank select MSB and LSB, then the program change,
        on the receive channel. A negative slot only changes the active row. */
    void sendProgramChange (int slot);

    /** Gives the slot's preset a new (legal) name in its slot file; through the current
        preset when that file is the one loaded. */
    bool setPresetName (int slot, const juce::String& name);

    /** Remembers the slot's modified flag in the settings ("modifiedRows"). */
    void setRowModified (int slot, bool modified);

    /** Sends the modified slots when AUTO SEND is on. */
    void panelLibrarianAutoSync();

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The "Hardware bank" folder, created when missing. */
    const juce::File bankFolder;
    /** The slot files found there, in name order; entry n is slot n's file when all 256 exist. */
    juce::Array<juce::File> slotFiles;
    /** One reader per entry of slotFiles. */
    juce::OwnedArray<SysexReader> slotReaders;
    /** The active slot row, -1 for none. */
    std::atomic<int> currentRow { -1 };
    std::array<bool, numSlots> slotModified {};
    /** The slot files are known to match the instrument. */
    std::atomic<bool> bankInSync { false };
    /** Tells about the connection and the transfers; hidden at start. */
    juce::Label bankStatus_l;

private:
    bool isWholeBankMirrored() const noexcept   { return slotFiles.size() == numSlots; }

    PluginAudioProcessor* const processor;
    Listener* const listener;
};
