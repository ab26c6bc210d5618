#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include "BankTransfers.h"
#include "FileIdentity.h"
#include "FileJobRunner.h"
#include "HardwareBank.h"
#include "PanelShare.h"
#include "Presetsbrowser.h"
#include "ProcessorLibrarianListener.h"
#include "ProgressWindow.h"
#include "SysexReader.h"
#include "VerticalScrollBarLookAndFeel.h"

class PluginAudioProcessor;
class PresetsDisplay;

/** The librarian: the page below the top bar (1440 x 750 at the design size) with one row of
    buttons over three panes: the folder pane of the library, the preset table of the chosen
    folder and the table of the instrument's bank. It is the drag-and-drop container of its
    panes, so rows dragged from one can be dropped on another. It sends presets to the
    instrument and keeps the flags the processor and the editor co-ordinate the bank
    transfers and the selectors through; the transfers themselves run in `transfers`. */
class PanelLibrarian : public juce::Component,
                       private juce::TextEditor::Listener,
                       public juce::DragAndDropContainer,
                       public juce::MultiTimer,
                       public ProcessorLibrarianListener,
                       private HardwareBank::Listener
{
public:
    explicit PanelLibrarian (PluginAudioProcessor* processor);
    ~PanelLibrarian() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Each time the page is chosen: lists the chosen folder again, reselects the remembered
        folder a moment later, shows the bank's status while the instrument is not connected
        and brings the bank's active row on screen. Nothing while the page is hidden. */
    void display();

    /** Cheap, and callable from the MIDI delivery thread: the lists follow 100 ms later. */
    void setRowActive (int bankRow, int presetRow);
    /** Redraws both lists with their active rows and scrolls those rows on screen. */
    void repaintRowActive();

    /** Sends the preset to the instrument's edit buffer under the edit-buffer header; an
        empty reader or one shorter than the header sends nothing. */
    void sendToPanelSound (SysexReader reader);
    /** The same for a library file, whatever header the file holds; a file that is no
        sendable preset sends nothing, and when it exists a box names it. */
    void sendToPanelSound (const juce::File& presetFile);

    /** Passes the search field's text to the preset table and lists the folder again. */
    void updateSearch();

    /** With AUTO SEND on, stores every modified slot into the instrument. */
    void autoSync();

    /** Resets what is known of the connection and asks the instrument for its global settings. */
    void connectToHardware()                        { transfers.connectToHardware(); }

    /** Stores one slot file into the instrument's slot; true when it was sent. */
    bool sendPresetToHardware (int slot)            { return transfers.sendPresetToHardware (slot) == BankTransfers::SlotSend::sent; }

    /** SHARE PRESETS: unfolds the window, then opens the share form for the presets, or
        says that none is selected. */
    void sharePresets (const juce::Array<juce::File>& selectedPresets);
    /** The files of the preset table's selected rows, in ascending row order. */
    juce::Array<juce::File> selectedPresetFiles() const;

    /** Set by the editor: shows the whole window. */
    std::function<void()> onShowFullWindow;
    /** The editor's warning that the bank is out of step; set by the editor. */
    std::function<void()> onBankOutOfStep;

    /** The transfers' commands (201 a transfer ended or was cancelled, 202, 204, 205). */
    void handleCommandMessage (int command) override;
    void timerCallback (int timerId) override;

    static constexpr int designWidth = 1440, designHeight = 750;
    static constexpr int transferEndedCommand = BankTransfers::transferEnded;
    /** Posted when a slot dump names a slot file that held another preset. */
    static constexpr int bankOutOfStepCommand = BankTransfers::bankOutOfStep;
    enum Timers { folderReselectTimer = 7, dropHighlightTimer = 8, rowRepaintTimer = 10 };

    static constexpr const char* newFolderTitle = "New Folder";
    static constexpr const char* newFolderPrompt = "Please enter a name for the folder:";
    static constexpr const char* folderExistsText = "The folder name you are using already exists.\nPlease choose a different name.";

    /** The folder a New Folder of this typed name makes in `parent`: the name made legal,
        in the parent. An empty legal name gives the parent itself, which always exists. */
    static juce::File newFolderIn (const juce::File& parent, const juce::String& typedName);

private:
    // Owned children, in the layout table's order: created, stacked and deleted in it.
    std::vector<std::unique_ptr<juce::Component>> children;
    VerticalScrollBarLookAndFeel scrollBarLook;
    PluginAudioProcessor* const processor;

    template <typename Child>
    Child& adopt (std::unique_ptr<Child> child)
    {
        auto& adopted = *child;
        addAndMakeVisible (adopted);
        children.push_back (std::move (child));
        return adopted;
    }

public:
    /** The preset file loaded last; empty until the first load. Declared before the tables,
        which ask for it as soon as the page lays them out. Moves and renames in the folder
        pane and the tables carry it along. */
    juce::File currentFile;

    /** `currentFile` while it is still the file the sound was loaded from or last written
        into, else none: another preset moved or renamed to its path, or a GET or IMPORT BANK
        that rewrote its slot, has taken its place, and SAVE and the renames must not write
        over that one. */
    juce::File loadedPresetFile() const;
    /** The loaded file, or a folder it lies in, was moved or renamed: it is `newPath` now. */
    void loadedFileMovedTo (const juce::File& newPath);
    /** Asks the editor to rebuild its preset and category selectors; the bank table raises
        it while it is built. */
    std::atomic<bool> selectorDirty { false };
    /** Created by the editor, which parents it; deleted with the page, after its children. */
    std::unique_ptr<ProgressWindow> progressWindow;
    /** Runs the panes' copies, moves, drops and trash runs off the message thread, one at a
        time, with a progress window of its own over the page; what the jobs of an earlier page
        of the processor left undone is told through it. Made before the panes, which hand it
        their work. */
    FileJobRunner fileJobs;

    PresetsDisplay* const presetsDisplay;
    juce::ImageButton& autoSend_k;
    Presetsbrowser* const presetsbrowser;
    HardwareBank* const hardwareBank;
    juce::TextEditor& searchField;
    juce::ImageButton& clearSearch_k;
    juce::ImageButton& categorySort_k;
    juce::ImageButton& nameSort_k;
    juce::ImageButton& importBank_k;
    juce::ImageButton& exportBank_k;
    juce::ImageButton& newFolder_k;
    juce::ImageButton& sharePresets_k;
    juce::ImageButton& get_k;
    juce::ImageButton& send_k;
    juce::TextButton& folderHeader_k;
    PanelShare& panelShare;
    juce::ImageButton& categoryHeader_k;
    juce::ImageButton& nameHeader_k;

    BankTransfers transfers;

    std::atomic<bool>& hardwareConnected;
    std::atomic<bool>& transferCancelled;
    std::atomic<bool>& restoreRunning;
    std::atomic<bool>& gettingAllPresets;
    /** A bank dump has been written to the slot files since start. */
    std::atomic<bool>& bankWritten;

    // What the processor tells the librarian.
    juce::File getBankFolder() const override;
    void lightBankRow (int slot) override                        { setRowActive (slot, -1); }
    void loadHardwarePreset (int slot) override;
    void setCurrentFile (const juce::File& presetFile) override;
    void presetFileWritten (const juce::File& presetFile) override;
    void soundLeftItsFile() override;
    void presetSelectorOutdated() override                       { selectorDirty = true; }
    void slotArriving (const juce::File& slotFile, const juce::String& presetName) override;
    void slotWritten (int slot) override;
    void instrumentPortOpened() override;
    void instrumentMessageArrived (const juce::MidiMessage& message) override   { transfers.filter (message); }
    bool writesSlotAfterTheBank (int slot) const override                      { return transfers.holdsSlotForAfterTheBank (slot); }
    void transferWasCancelled() override                                        { transfers.cancelled(); }

private:
    void bankSlotBecameActive (int slot) override        { setRowActive (slot, -1); }
    void soundIsInNoFile() override;
    void soundMovedToSlot (int slot) override;
    void bankSlotsNeedSending() override                 { autoSync(); }
    juce::File presetFileLoaded() const override         { return loadedPresetFile(); }
    juce::File presetFileLoadedFrom() const override     { return currentFile; }
    void bankPresetNamesChanged() override               { selectorDirty = true; }
    void runFileJob (const juce::String& message, FileJobRunner::Work work, FileJobRunner::Ended ended) override
    {
        fileJobs.start (message, std::move (work), std::move (ended));
    }

    void textEditorTextChanged (juce::TextEditor&) override    { updateSearch(); }

    void setUpControls();
    void wirePanes();
    void setUpSearchField();
    void setUpScrollBars();
    juce::Array<juce::Viewport*> listViewports() const;

    void autoSendClicked();
    void sortClicked (juce::Button& arrow);
    void showActiveSortColumn (int column);
    void askForNewFolder();
    void createNewFolder (const juce::String& typedName);
    juce::File newFolderParent() const;

    void reselectRememberedFolder();
    void clearDropHighlight();
    void scrollBankToActiveRow();
    void scrollPresetsToLoadedFile();
    int rowOfLoadedFile() const;

    juce::Image background;
    /** Which file `currentFile` was when it was loaded or last written from the editor. */
    std::optional<FileIdentity> currentFileIdentity;
    /** Tells the user of folders whose names could not all be listed. */
    const int unlistedNamesToken;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelLibrarian)
};
