#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <atomic>
#include "BankListing.h"
#include "DragAndDropTableListBox.h"
#include "FileJobRunner.h"
#include "SharedSlotMarks.h"
#include "SysexReader.h"

class BankPresetDrop;
class PluginAudioProcessor;

/** The librarian's mirror of the instrument's 256 preset slots: the "Hardware bank" folder
    of the data folder with one slot file per slot, shown as a table. It loads slots into
    the editor and selects them on the instrument.

    A slot is always found by its file name, the three-digit slot number and ".syx", never by
    its place in the listing: until a whole bank has been fetched some slot files are missing,
    and a slot whose file is missing is reported as missing, not replaced by its neighbour. */
class HardwareBank : public juce::Component,
                     public DragAndDropTableListBoxModel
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
        /** The sound being edited is in no file any more: a slot's load failed, so it is the
            instrument's own, or a drop replaced the slot file it came from. Until it is saved
            as a file of its own no save writes it anywhere. */
        virtual void soundIsInNoFile() = 0;
        /** A swap moved the sound being edited, with its slot file, into this slot. */
        virtual void soundMovedToSlot (int slot) = 0;
        /** Slot files were changed and should reach the instrument when AUTO SEND is on. */
        virtual void bankSlotsNeedSending() = 0;
        /** The preset file loaded last, while it still holds what was loaded or saved into it
            (else none): a rename of its slot goes through the current preset. */
        virtual juce::File presetFileLoaded() const = 0;
        /** Where the preset was loaded from, without looking whether it still stands there: a
            cheap first test for each row painted, which spares reading every row's file. */
        virtual juce::File presetFileLoadedFrom() const   { return presetFileLoaded(); }
        /** Preset names in the bank may have changed; the editor's selectors follow. */
        virtual void bankPresetNamesChanged() = 0;
        /** Runs file work off the message thread, after the page's other file jobs, with the
            page's progress window; `ended` follows on the message thread. */
        virtual void runFileJob (const juce::String& message, FileJobRunner::Work work, FileJobRunner::Ended ended) = 0;
    };

    class ValueCustomComponent;
    class ScrollIfNeeded;

    /** Without a listener the bank works on its own and tells nobody; presets dropped on it
        then wait for no page's file jobs and are not copied. */
    HardwareBank (PluginAudioProcessor* processor, Listener* listener);
    ~HardwareBank() override;

    /** Re-reads the bank folder into the table. */
    void reloadFolder();
    /** Redraws the rows after the loaded preset or the modified flags changed. */
    void refreshRows();
    /** Shows a listing of the bank folder made beforehand, perhaps on another thread. */
    void showListing (BankListing listing);

    /** When the whole bank is mirrored and the slot's file holds a preset, loads it into the
        editor without forwarding it to the instrument and makes the slot the active row.
        Otherwise the sound being edited is in no file any more, and a damaged slot file is
        told. Off the message thread nothing is touched; the load follows on it. */
    void loadHardwarePreset (int slot);

    /** Selects the slot on the instrument: bank select MSB and LSB, then the program change,
        on the receive channel. A negative slot only changes the active row. */
    void sendProgramChange (int slot);

    enum class NameChange { renamed, nothingToRename, notAPreset, notWritten };

    /** Gives the slot's preset a new (legal) name in its slot file and marks the slot; through
        the current preset when that file is the one loaded. Nothing to rename for a slot
        without a file or an empty legal name; a slot file that holds no preset is left as it is. */
    NameChange setPresetName (int slot, const juce::String& name);

    /** Sets the flag the row shows and owes it to the shared marks at once, whatever they
        held, so the two never part. */
    void setSlotModified (int slot, bool modified);
    /** Clears the flags of these slots, owed to the shared marks at once. */
    void clearSlotsModified (const juce::Array<int>& slots);
    /** Takes in the flags that other programs sharing the mirror stored meanwhile. */
    void refreshModifiedFlags();

    /** Sends the modified slots when AUTO SEND is on. */
    void panelLibrarianAutoSync();

    /** What a cell's editor committed for the row: the slot's preset takes the name (an
        empty one is refused), the slot is flagged modified and AUTO SEND runs. A file that
        cannot be written is reported and nothing changes. */
    void renameInPlace (int row, const juce::String& typedName);
    /** Opens the cell's editor, closing any other first. */
    void enterEditing (ValueCustomComponent* cell);
    /** Closes every open cell editor, keeping the old names. */
    void exitEditing();

    /** The slot's file by its name, whether it exists or not. */
    juce::File slotFile (int slot) const;
    /** The listed row of the slot's file, -1 when it is not listed. */
    int rowOfSlot (int slot) const;
    /** The slot a row's file names ("042.syx" is slot 42), -1 for another name. */
    int slotOfRow (int row) const;
    /** The slot whose file in the bank folder this is ("042.syx" there is slot 42), -1 for any other file. */
    int slotOfFile (const juce::File& file) const;
    /** The slot whose file the sound being edited was loaded from; -1 when it comes from
        none. Only this slot is one a save or a rename of the current preset writes into. */
    int loadedSlot() const;
    /** The reader of the slot's listed file; nullptr when the slot file is missing. */
    SysexReader* readerOfSlot (int slot) const;
    /** True when all of 000.syx to 255.syx are listed. */
    bool isWholeBankMirrored() const;
    /** The slots flagged modified, in ascending order. */
    juce::Array<int> modifiedSlots() const;

    /** What a row shows: its slot's label ("B01-P01"), or the file's own name when it names
        no slot; its preset's name, "(no name)" when that is empty. */
    juce::String rowLabel (int row) const;
    juce::String shownPresetName (int row) const;
    /** The row's file is the preset loaded in the editor. */
    bool rowMatchLoadedFile (int row) const;
    bool isRowModified (int row) const;

    // Table model
    int getNumRows() override   { return numRows; }
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool isSelected) override;
    void paintCell (juce::Graphics&, int, int, int, int, bool) override {}
    juce::Component* refreshComponentForCell (int row, int columnId, bool isRowSelected, juce::Component* existing) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent&) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent&) override;
    void returnKeyPressed (int lastRowSelected) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& selectedRows) override;
    void itemDropped (const SourceDetails& details, int row) override;
    void itemDragEnter (const SourceDetails& details, int row) override;
    void itemDragMove (const SourceDetails& details, int row) override;
    void itemDragExit (const SourceDetails& details, int row) override;
    int getColumnAutoSizeWidth (int columnId) override;
    void selectedRowsChanged (int lastRowSelected) override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    /** "B01-P01" for slot 0 up to "B16-P16" for slot 255. */
    static juce::String slotLabel (int slot);

    /** The "Hardware bank" folder, created when missing. */
    const juce::File bankFolder;
    /** The preset files listed there, in name order, and one reader per listed file. */
    juce::Array<juce::File> files;
    juce::OwnedArray<SysexReader> readers;
    /** The slot last loaded, selected on the instrument or reported by it; -1 for none. It
        shows where the instrument is, which need not be where the edited sound came from. */
    std::atomic<int> activeRow { -1 };
    /** Per slot: the slot file changed since the instrument last received it. Shared with
        every program that shares the mirror through `sharedMarks`. */
    std::array<bool, numSlots> slotModified {};
    SharedSlotMarks sharedMarks;
    /** The slot files are known to match the instrument. */
    std::atomic<bool> bankInSync { false };
    /** Rows the table shows; 0 while a bank is being fetched. */
    int numRows = 0;
    DragAndDropTableListBox table;
    /** Tells about the connection and the transfers; hidden at start. */
    juce::Label bankStatus_l;
    /** The cells' face, and the italic of modified slots. */
    const juce::Font cellFont, italicFont;
    /** Scrolls the table while a drag is near its edges. */
    const std::unique_ptr<ScrollIfNeeded> scrollIfNeeded;
    /** Where the drag over the table was last, in the table's coordinates; the edge scrolling
        reads it, so it follows the table moving under a mouse that stays still. */
    juce::Point<int> dragPosition;

private:
    void takeListing (BankListing listing);
    void loadOnMessageThread (int slot);
    void slotLoaded (int slot);
    /** After a swap, or the part of one that stayed done (`swapped`), the loaded file and the
        active row follow the sound being edited, which came from slot `loaded` before it. */
    void followSwappedSound (int loaded, const juce::Array<int>& sources, int destination, const juce::Array<int>& swapped);
    /** The slot a swap exchanges with this one, -1 when the swap leaves it alone. */
    static int partnerInSwap (int slot, const juce::Array<int>& sources, int destination);
    void dropPresets (const juce::String& description, int row);
    /** On the message thread once the copies of a drop are done; `loaded` is the slot the
        sound being edited came from when the presets were dropped. */
    void presetsDropped (BankPresetDrop& drop, int loaded);
    /** What every drop ends with: AUTO SEND, and the table shows the folder and the marks. */
    void dropEnded (BankListing listing);
    void dropBankRows (const juce::String& description, int row);
    /** Loads the row's slot into the editor and selects it on the instrument, keeping the
        instrument's own reports from moving the row for a moment. */
    void loadAndSelectRow (int row);
    /** These slots' marks, as the table holds them, go into the shared marks. */
    void storeMarks (const juce::Array<int>& slots);
    /** Marks an earlier version kept in the settings file go to the shared marks, once. */
    void takeOverMarksFromSettings();
    bool isLoadedFile (const juce::File& file) const;

    PluginAudioProcessor* const processor;
    Listener* const listener;
    /** The slot a load off the message thread asked for last. */
    std::atomic<int> slotToLoad { -1 };
    /** The damaged slot file last told of, until a slot loads again. */
    int slotLastToldDamaged = -1;

    JUCE_DECLARE_WEAK_REFERENCEABLE (HardwareBank)
};
