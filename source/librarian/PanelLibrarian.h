#pragma once

#include <atomic>
#include "BankTransfers.h"
#include "HardwareBank.h"
#include "PanelShare.h"
#include "PanelPage.h"
#include "Presetsbrowser.h"
#include "ProcessorLibrarianListener.h"
#include "ProgressWindow.h"
#include "SysexReader.h"

class PresetsDisplay;

/** The librarian: the page below the top bar (1440 x 750 at the design size) with the
    folder pane, the preset table of the library and the table of the instrument's bank.
    It sends presets to the instrument and keeps the flags the processor and the editor
    co-ordinate the bank transfers and the selectors through. Rows dragged from one table
    to another are dragged within the page. */
class PanelLibrarian : public PanelPage,
                       public juce::DragAndDropContainer,
                       public juce::MultiTimer,
                       public ProcessorLibrarianListener,
                       private HardwareBank::Listener
{
public:
    explicit PanelLibrarian (PluginAudioProcessor* processor);
    ~PanelLibrarian() override;

    /** While the page is visible: reloads the preset table, shows the bank's status label
        unless the instrument has answered, and repaints the active rows. */
    void display();

    /** Cheap, and callable from the MIDI delivery thread: the lists follow 100 ms later. */
    void setRowActive (int bankRow, int presetRow);
    void repaintRowActive();

    /** Sends the preset to the instrument's edit buffer; an empty reader sends nothing, and
        a file is sent only when it holds a valid preset (else a box names it). */
    void sendToPanelSound (SysexReader reader);
    void sendToPanelSound (const juce::File& presetFile);

    /** With AUTO SEND on, stores every modified slot into the instrument. */
    void autoSync();

    /** Resets what is known of the connection and asks the instrument for its global settings. */
    void connectToHardware()                        { transfers.connectToHardware(); }

    /** Stores one slot file into the instrument's slot; true when it was sent. */
    bool sendPresetToHardware (int slot)            { return transfers.sendPresetToHardware (slot) == BankTransfers::SlotSend::sent; }

    /** SHARE PRESETS: unfolds the window, then opens the share form for the presets, or
        says that none is selected. */
    void sharePresets (const juce::Array<juce::File>& selectedPresets);
    /** Set by the editor: shows the whole window. */
    std::function<void()> onShowFullWindow;


    /** The transfers' commands (201 a transfer ended or was cancelled, 202, 204, 205). */
    void handleCommandMessage (int command) override;
    void timerCallback (int timerId) override;

    static constexpr int designWidth = 1440, designHeight = 750;
    static constexpr int transferEndedCommand = BankTransfers::transferEnded;
    /** Posted when a slot dump names a slot file that held another preset. */
    static constexpr int bankOutOfStepCommand = BankTransfers::bankOutOfStep;
    static constexpr int rowRepaintTimer = 10;

    /** The preset file loaded last; empty until the first load. Declared before the tables,
        which ask for it as soon as the page lays them out. */
    juce::File currentFile;

    Presetsbrowser* const presetsbrowser;
    PresetsDisplay* const presetsDisplay;
    HardwareBank* const hardwareBank;
    /** Created by the editor, which parents it; deleted with the page. */
    std::unique_ptr<ProgressWindow> progressWindow;
    BankTransfers transfers;
    juce::Button& get_k;
    juce::Button& send_k;
    juce::Button& importBank_k;
    juce::Button& exportBank_k;
    juce::Button& autoSend_k;
    PanelShare& panelShare;

    /** The editor's warning that the bank is out of step; set by the editor. */
    std::function<void()> onBankOutOfStep;

    /** Asks the editor to rebuild its preset and category selectors. */
    std::atomic<bool> selectorDirty { false };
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
    void setCurrentFile (const juce::File& presetFile) override  { currentFile = presetFile; }
    void presetSelectorOutdated() override                       { selectorDirty = true; }
    void slotArriving (const juce::File& slotFile, const juce::String& presetName) override;
    void slotWritten (int slot) override;
    void instrumentPortOpened() override;
    void instrumentMessageArrived (const juce::MidiMessage& message) override   { transfers.filter (message); }
    void transferWasCancelled() override                                        { transfers.cancelled(); }

private:
    void bankSlotBecameActive (int slot) override        { setRowActive (slot, -1); }
    void bankSlotsNeedSending() override                 { autoSync(); }
    juce::File presetFileLoaded() const override         { return currentFile; }
    void bankPresetNamesChanged() override               { selectorDirty = true; }

    void autoSendClicked();
};
