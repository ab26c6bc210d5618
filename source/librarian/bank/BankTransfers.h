#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include "DialogScope.h"

class PluginAudioProcessor;
class HardwareBank;
class ProgressWindow;
class WriteHardwareBankToDisk;

/** Every transfer between the instrument, the bank mirror and bank files, without a window
    of its own: GET, SEND and AUTO SEND, IMPORT BANK, EXPORT BANK, the sync prompt and the
    librarian's filter of what the instrument sends. It is driven by the ticks of its page's
    timers and by the commands posted to that page, both forwarded here, so tests step it. */
class BankTransfers
{
public:
    enum Timers { askTimer = 1, readTimer = 3, saveTimer = 4, syncPromptTimer = 5, restoreTimer = 6, writeTimer = 9 };
    enum Commands { transferEnded = 201, instrumentAnswered = 202, bankArrived = 204, bankOutOfStep = 205 };

    /** What the page does for the transfers: its timers and its posted commands. */
    struct Page
    {
        std::function<void (int timerId, int milliseconds)> startTimer;
        std::function<void (int timerId)> stopTimer;
        std::function<void (int command)> postCommand;
    };

    /** The overlay is the page's, handed to it by the editor later; it may stay empty. */
    BankTransfers (PluginAudioProcessor& processor, HardwareBank& bank, std::unique_ptr<ProgressWindow>& progressWindow, Page page);
    ~BankTransfers();

    /** Shows the editor's warning that the bank is out of step; set by the editor. */
    std::function<void()> onBankOutOfStep;
    /** Asks the editor to rebuild its selectors. */
    std::function<void()> onSelectorsOutdated;
    /** Makes the thread that writes a received bank into the mirror: the real one unless a
        test gives one whose writes or listings fail. */
    std::function<std::unique_ptr<WriteHardwareBankToDisk> (const juce::File& bankFolder, const juce::MemoryBlock& bankDump)> makeWriter;

    void filter (const juce::MidiMessage& message);
    /** A dump for this slot came while a bank is on its way into the mirror; it is written
        once the bank is in place, or the old mirror kept. */
    bool holdsSlotForAfterTheBank (int slot) const      { return slotsStoredDuringWrite.count (slot) > 0; }
    void handleCommand (int command);
    void tick (int timerId);

    void get();
    void connectToHardware();
    /** Stores every modified slot into the instrument. */
    void sendModifiedSlots();
    void exportBank();
    void importBank();
    /** The instrument was told to stop: whatever runs ends, the mirror stays as it was. */
    void cancelled();

    enum class SlotSend { sent, missing, damaged, disconnected };
    SlotSend sendPresetToHardware (int slot);

    std::atomic<bool> hardwareConnected { false }, gettingAllPresets { false }, exportRequested { false },
                      restoreRunning { false }, transferCancelled { false }, bankWritten { false };
    int invalidSysexSize = 0;
    int transferTicks = 0;
    juce::MemoryBlock bankDump;

private:
    void startReadTimeout();
    void readTick();
    void askTick();
    void restoreTick();
    void writeTick();
    void takeArrivedBank();
    void writeBankToDisk();
    /** The bank to write into the mirror: the one received, except that the `kept` slots
        hold the mirror's own presets (those whose files can be read stay in `kept`). */
    juce::MemoryBlock bankKeeping (juce::Array<int>& kept) const;
    void noteSlotStoredDuringWrite (const juce::MidiMessage& message);
    void writeSlotsStoredDuringWrite();
    void bankWriteEnded (bool written, bool wasCancelled, const juce::String& failure);
    void endRead();
    void showKeptMirror();
    void showStatus (const juce::String& text);
    void showOverlay (const juce::String& message, const juce::String& barText, double progress);
    void hideOverlay();
    void setBarText (const juce::String& text);
    void saveBankFile (juce::MemoryBlock dump, bool inSync);
    void chooseBankFileToSave (juce::MemoryBlock dump);
    void restoreBankFile (const juce::File& file);
    juce::File bankFileFolder() const;

    PluginAudioProcessor& processor;
    HardwareBank& bank;
    std::unique_ptr<ProgressWindow>& progressWindow;
    Page page;
    std::unique_ptr<WriteHardwareBankToDisk> writer;
    /** A bank the instrument sent, not yet checked. */
    juce::MemoryBlock arrivedBank;
    /** The slots whose marks the bank being written leaves as they are. */
    juce::Array<int> slotsKept;
    /** Slot dumps the instrument sent after its bank, while that bank was being written:
        newer than the bank, so they go over it once it is written. By slot. */
    std::map<int, juce::MidiMessage> slotsStoredDuringWrite;
    bool bankQueued = false, bankLeft = false, listingIsFresh = false;
    juce::int64 bankTicket = 0;
    int ticksSinceBankLeft = 0;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
    /** The bank file choosers go with the page: one left open would take a name and save nothing. */
    DialogScope dialogs;
};
