#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include "AbletonVSTAutomationLoopFixer.h"
#include "AutomationTimers.h"
#include "FactoryPresets.h"
#include "HostQuirks.h"
#include "HostState.h"
#include "IncomingChannelMessages.h"
#include "IncomingMidiQueue.h"
#include "IncomingSysexReplies.h"
#include "InstrumentPorts.h"
#include "InstrumentSender.h"
#include "MidiRoute.h"
#include "MessageThreadWatch.h"
#include "MidiSendQueue.h"
#include "ParameterApplier.h"
#include "ParametersManager.h"
#include "PendingNotices.h"
#include "PortNames.h"
#include "SettingsFile.h"
#include "ProcessorEditorListener.h"
#include "ProcessorLibrarianListener.h"
#include "SysexReader.h"
#include "UnlistedNames.h"
#include "WriterLeftoverSweep.h"

// Only named, never used here: the editor and the librarian register listeners of this folder.
class PluginAudioProcessorEditor;
class PanelLibrarian;

/** Live processors in this process and the source of instance numbers, touched on the
    message thread only; and the number of the instance that talks to the instrument (-1: none),
    which a host may also claim while it restores a state on a thread of its own. */
extern int howMuchInstances;
extern int instancesCounter;
extern std::atomic<int> activeInstanceID;

/** The hub of one plug-in instance: the parameter tables and values, the settings file and
    data folder, the MIDI route to the instrument and the flags the pages co-ordinate through. */
class PluginAudioProcessor : public juce::AudioProcessor,
                             public juce::MultiTimer,
                             public juce::ChangeBroadcaster,
                             private MidiRoute::Listener,
                             private SettingsFile::Listener,
                             private juce::ChangeListener
{
public:
    /** effect passes audio through; instrument has no audio input; standalone is the
        program of its own, with its own settings file and no instance counting. */
    enum class Variant { effect, instrument, standalone };

    explicit PluginAudioProcessor (Variant variant = Variant::effect,
                                   std::unique_ptr<MidiRoute> route = nullptr,
                                   HostQuirks host = HostQuirks::detect());
    ~PluginAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlock;
    double getTailLengthSeconds() const override   { return 0.0; }
    bool acceptsMidi() const override              { return true; }
    bool producesMidi() const override             { return true; }
    bool hasEditor() const override                { return true; }
    /** Lives in a file of its own: the one place below the editor that names it. */
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override                  { return 1; }
    int getCurrentProgram() override               { return currentProgram; }
    void setCurrentProgram (int index) override    { currentProgram = index; }
    /** "Default" for the one program, nothing for any other number. */
    const juce::String getProgramName (int index) override   { return programBank.getChild (index).getType().toString(); }
    void changeProgramName (int, const juce::String&) override {}

    /** The current preset dump followed by the settings block: 809 bytes. */
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void timerCallback (int timerId) override;

    /** The editor never bypasses anything; this one is only here so that hosts which insist
        on a bypass switch do not add an automatable one beside the 176 parameters. */
    juce::AudioProcessorParameter* getBypassParameter() const override   { return bypassParameter.get(); }

    //==============================================================================
    /** The host's entry for a parameter change: stored, written into the current preset and,
        while sendToHardware is set, forwarded to the instrument. */
    void setParameter (int index, float value) override;

    /** The same with the forwarding decided by the caller; false when the value was already set. */
    bool applyParameter (int index, float value, bool forward);
    /** applyParameter, then the host is told of the new value. */
    void applyParameterNotifyingHost (int index, float value, bool forward);

    /** Makes the reader's preset the current one and sets every parameter from it, reporting
        each to the host (never to the instrument unless send is set). */
    void loadPreset (SysexReader reader, bool send);
    /** The same for the preset a file holds, which then becomes the current file. A file that
        holds no well-formed preset changes nothing (not the sound, not the current file, not
        the preset selector's folder), so that a later save never goes into it: false then. */
    bool loadPreset (const juce::File& file, bool send);
    /** The current preset was replaced by a sound that comes from no file, so a save must not
        go into the file or bank slot it was loaded from. Any thread: the librarian is told on
        the message thread. */
    void currentPresetLeftItsFile();
    /** Tells the host every parameter's value as it stands, changed or not. */
    void reportEveryParameterToHost();
    /** Sets the sequence's first and last step parameters, telling the host, not the instrument. */
    void applySequenceSteps (const SysexReader::CArpeg& sequence);

    //==============================================================================
    // Messages to the instrument. All of them leave through sendMidiMessage and only from the
    // active instance; system-exclusive data taken from settings is kept within 7 bits.
    /** Both say whether the message was handed on towards an open output of the active instance. */
    bool createAndSendSysex (const juce::String& text);
    bool sendMidiMessage (const juce::MidiMessage& message);
    /** For a whole bank: queued for the sending thread, never flushed on the caller's;
        false while the queue is too full to take it (try again later) or nothing can be sent. */
    bool queueLongMessage (const juce::MidiMessage& message)   { return sender.queueWithoutFlushing (message); }
    /** True while this instance is the active one and an output is open. */
    bool canReachInstrument() const                           { return sender.canReachInstrument(); }
    /** Bytes queued for the instrument so far, and of them the bytes already on the route. */
    juce::int64 bytesQueuedToInstrument() const noexcept      { return sendQueue.bytesPushed(); }
    juce::int64 bytesSentToInstrument() const noexcept        { return sendQueue.bytesSent(); }
    /** Calls back once the bytes up to the ticket are on the route, on the thread that sent
        them or at once; see MidiSendQueue::callWhenSent. */
    void callWhenSentToInstrument (juce::int64 ticket, std::function<void()> whenSent)
    {
        sendQueue.callWhenSent (ticket, std::move (whenSent));
    }
    /** Whether the thread that sends in the background runs: not before the first message. */
    bool isSendingInBackground() const noexcept               { return sendQueue.isSending(); }
    void createCCMidiMessage (int controller, int value);
    void setSelectedParameter (int msb, int lsb);
    void sendValueToOnOffMSB (int id, float value);
    void setSelectedparameterAndValue (int msb, int lsb, int dataMsb, int dataLsb);
    // The row forms take the parameter's row; its columns are read from the manager's cache.
    void sendValueTo14BitsMSBLSB (int id, float value01, const juce::ValueTree& row);
    void sendValueToSteppedMSB (int id, float value01, const juce::ValueTree& row);
    void sendValueToOnOffMSB (int id, float value01, const juce::ValueTree& row);
    void requestGlobal();
    void requestPanelSound();
    void requestCurrentNrpn();
    void requestAllPresets();
    void requestMapping();
    void requestNrpnParameter (int msb, int lsb);
    void sendGlobalSysexToHardware (int sysexId, int valueHigh, int valueLow);
    void sendCCMappingToHardware();
    void sendToPanelSound (SysexReader reader);
    void sendActiveSequenceToHardware();
    void cancellGet();

    /** Hands every queued message to the port now (tests, and before the ports close). */
    void flushMessagesToInstrument()   { sendQueue.flush(); }

    //==============================================================================
    /** Everything the instrument sends, applied on the message thread: channel messages,
        and the replies to the requests above. */
    void handleIncomingMidiMessage (MidiRoute::Input input, const juce::MidiMessage& message);
    /** Applies what the MIDI threads have handed over so far (the message loop does it too). */
    void handleQueuedIncomingMidi()   { incomingQueue.handleQueuedMessages(); }

    /** When the host asks for an editor: this instance takes the active role when it is the
        only one or no other instance holds it; otherwise it becomes inactive. The instance
        that holds the role stays active. */
    void chooseActiveInstance();
    /** Makes this instance the one that talks to the instrument, or not; on becoming the
        active one it reopens the remembered ports. Either way it tells its editor, so that
        the editor shows what the instance now is (called on another thread, at the next
        tick of the host-changes timer). */
    void setPluginActive (bool active);


    //==============================================================================
    static juce::ValueTree createValueTreeFromCsvBinary (const void* data, int size);
    int getParameterIDFromName (const juce::String& name) const;

    /** Writes a file from embedded bytes, through a temporary file; the result is ignored. */
    static void createFileAndFillFromMemory (const juce::String& path, const char* data, size_t size);

    /** Refills the port name lists, numbering repeated names. */
    void rescanMidiPorts();
    bool openMidiIn (const juce::String& portName, bool syncLibrarian, int whichInput);
    bool openMidiOut (const juce::String& portName, bool syncLibrarian);

    /** The last of these port names that belongs to the instrument; empty for none. */
    static juce::String findInstrumentPort (const juce::StringArray& names);

    /** The instrument's receive channel: the setting "midi_channel_in" plus 1, within 1..16. */
    int receiveChannel() const;

    /** The editor and the librarian register while they exist (nullptr when they go). */
    void setEditorListener (ProcessorEditorListener* listener);
    void setLibrarianListener (ProcessorLibrarianListener* listener);
    ProcessorEditorListener* getEditorListener() const noexcept        { return editorListener; }
    ProcessorLibrarianListener* getLibrarianListener() const noexcept  { return librarianListener; }

    /** Numbers repeated names: A, A, A becomes A, A 2, A 3. */
    static juce::StringArray numberRepeatedNames (juce::StringArray names)  { return PortNames::numberRepeated (names); }

    /** Whether the caller runs on the message thread, asked without a lock (the audio thread
        asks on every parameter change). */
    bool isOnMessageThread() const noexcept   { return messageThread.isMessageThread(); }

    MidiRoute& getMidiRoute() noexcept   { return *midiRoute; }
    Variant getVariant() const noexcept  { return variant; }
    const HostQuirks& getHostQuirks() const noexcept   { return hostQuirks; }

    //==============================================================================
private:
    /** Taken first in the destructor when a host destroys the instance on a thread of its own
        (an LV2 host does, while the framework's message thread goes on dispatching), and let
        go after the last member has gone, so that no callback on the message thread meets a
        processor half torn down. Declared first, so it is destroyed last. */
    std::optional<juce::MessageManagerLock> teardownLock;

public:
    const Variant variant;
    /** The editor showing this instance and its librarian page; set by the editor. */
    PluginAudioProcessorEditor* editor = nullptr;
    const int instanceNumber;
    SettingsFile::Owned settingsFile;
    PanelLibrarian* librarian = nullptr;
    ParametersManager parametersManager;
    int currentProgram = 0;
    juce::ValueTree ccMapping { "CCMAPPING" };
    juce::ValueTree cvSpecialValues { "CVSpecialValues" };
    juce::StringArray midiInputNames, midiOutputNames;
    std::atomic<bool> sendToHardware { false };
    std::atomic<bool> hasBeenActive { false };
    std::atomic<bool> pluginInstanceIsActive { true };
    std::atomic<bool> followHardwarePresets { true };
    std::atomic<bool> editorNeedsRefresh { false };
    std::atomic<bool> hardwareAnswered { false };
    const std::unordered_map<juce::String, int>& parameterIdByName;
    juce::File dataFolder, presetsLibraryFolder, categoriesFile, presetSelectorFolder;
    /** Where this instance's listings tell of folders holding names that are not UTF-8; its
        librarian page listens. */
    UnlistedNames unlistedNames;
    /** What this instance's librarian pages leave to be told by the next one: the file work
        a closed page's jobs did not do. */
    const std::shared_ptr<PendingNotices> librarianNotices = std::make_shared<PendingNotices>();
    /** The global-settings table, one tree shared by every processor: read it, never change it. */
    juce::ValueTree globalSettingsTree;
    std::atomic<int> bankSelectMsb { 0 }, bankSelectLsb { 0 };
    std::atomic<int> currentPresetNumber { -1 };
    /** The decoder of the instrument's NRPN messages: written only by what the instrument sends.
        What the editor selects or sends never lands here, or a change sent between the
        instrument's controllers 99 and 98 would turn its data entry to another parameter. */
    std::atomic<int> nrpnMsb { 0 }, nrpnLsb { 0 }, dataEntryMsb { 0 }, dataEntryLsb { 0 }, nrpnParameterId { 0 };
    std::atomic<juce::int64> sysexBytesReceived { 0 };
    std::unique_ptr<SysexReader> currentPreset;

    /** The current preset and its sequence are read and written from the message thread, and
        by hosts that save or restore state from a thread of their own. Every reader and writer
        outside the processor goes through these two, which hold one short lock (never taken on
        the audio thread, which hands its changes over through PendingHostChanges); the
        processor's own state calls, preset loads and replies take the same lock. Never call
        back into the processor or the host from inside edit. */
    SysexReader copyOfCurrentPreset() const;
    void editCurrentPreset (const std::function<void (SysexReader&)>& edit);
    /** Message thread: writes a field of the current preset that a host parameter also writes
        (the external inputs' mappings), dropping the host's older change to it that still
        waits; every such write goes through here, never through editCurrentPreset. */
    void writePresetField (int field, juce::uint16 value)   { parameterApplier.writeField (field, value); }
    /** Writes the current preset, with change made to it, into target without holding the lock
        over the write; once written, the current preset takes the change and that file as its
        own. False (the current preset left as it was) when the file could not be written. */
    bool writeCurrentPresetToFile (const juce::File& target, const std::function<void (SysexReader&)>& change = nullptr);
    SysexReader::CArpeg lastReceivedSequence;
    std::atomic<int> pitchWheelValue { 8192 };
    std::unique_ptr<AutomationTimers> automationTimers;
    mutable juce::CriticalSection currentPresetLock;
    std::unique_ptr<AbletonVSTAutomationLoopFixer> abletonLoopFixer;
    juce::ValueTree programBank;

    static constexpr int followPresetsTimer = 1, hostChangesTimer = 5;
    static constexpr int sequenceFirstStepId = 171, sequenceLastStepId = 172;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void readHostMidiSettings();
    void readInstrumentEchoSettings();
    /** What arrived from the instrument is its echo of a message of ours, which says nothing
        the model does not know already (and may undo what changed since it was sent). */
    bool isEchoOfOurs (const juce::uint8* data, int size) noexcept;

    // Called on the thread that delivers the port's data: only queued from there.
    void midiArrived (MidiRoute::Input, const juce::MidiMessage&) override;
    void partialSysexArrived (MidiRoute::Input, const juce::uint8*, int, double) override;

    /** Writes what the host changed from other threads into the current preset. */
    void applyPendingHostChanges();

    void resyncLibrarianAfterPortOpened (bool syncLibrarian);
    void warnAboutSettingsKeptAside (const juce::File& keptAs);
    void warnAboutFactoryPresetsMissing (FactoryPresets::Outcome);
    // On the settings writer's thread: only noted there, told by the next timer tick.
    void settingsCouldNotBeWritten (const juce::File& file) override;
    void settingRefused (const juce::String& key) override;
    void tellSettingsNotWrittenIfDue();
    void tellRefusedSettingsIfDue();
    void tellPresetLeftItsFileIfDue();
    void askForStateAfterPortChange();
    /** Opens the remembered ports again when the instance is active, and tells the editor
        which it is now. */
    void followActiveFlag();
    void showPortWarning (const juce::String& title, const juce::String& text);

    static BusesProperties busesFor (Variant);
    /** True when it wrote a default file. */
    bool prepareDataFolder();
    void loadControlChangeMap();

    const HostQuirks hostQuirks;
    MessageThreadWatch messageThread;
    ParameterApplier parameterApplier { *this };
    std::atomic<bool> hostMidiIsInstrumentInput { false }, echoHostMidi { false };
    /** The instrument's stored settings say it sends what arrives at its USB input out of USB
        again, or its DIN input out of DIN: our own messages come back to us. */
    std::atomic<bool> instrumentEchoesOurMidi { false };
    std::unique_ptr<juce::AudioParameterBool> bypassParameter;
    std::unique_ptr<MidiRoute> midiRoute;
    MidiSendQueue sendQueue;
    InstrumentSender sender { *this, sendQueue };
    IncomingChannelMessages channelMessages { *this };
    IncomingSysexReplies sysexReplies { *this, channelMessages };
    IncomingMidiQueue incomingQueue;
    HostState hostState { *this };
    std::unique_ptr<InstrumentPorts> ports;
    ProcessorEditorListener* editorListener = nullptr;
    ProcessorLibrarianListener* librarianListener = nullptr;
    /** Why the port handler could not be reached, kept for the first editor to show. */
    juce::String portHandlerWarning;
    /** Where an unreadable settings file was kept, also for the first editor. */
    juce::String settingsWarning;
    /** That the factory presets could not be unpacked at this start, also for the first editor. */
    juce::String factoryPresetsWarning;
    /** A settings write failed and no editor has been told yet. */
    std::atomic<bool> settingsNotWritten { false };
    /** The instance became active or inactive on a thread other than the message thread. */
    std::atomic<bool> activeFlagChangedElsewhere { false };
    /** The settings whose values were refused since an editor was last told. */
    juce::StringArray refusedSettings;
    std::mutex refusedSettingsLock;
    /** The current preset left its file; the librarian hears of it on the message thread. */
    std::atomic<bool> presetLeftItsFile { false };
    /** The tidy-up of the writers' leftovers, started when the first editor of this instance
        opens; nullptr before that, and when this process has swept the data folder already. */
    std::shared_ptr<WriterLeftoverSweep> writerLeftoverSweep;
    /** How that sweep reads the library's folders: the system's own calls, unless a test
        gives slow ones (tests/support/ProcessorSweep.h). */
    FolderCalls sweepFolderCalls;
    friend struct ProcessorSweep;

    // The tests' way to the port watch: its look made now rather than at its next tick, and
    // how often it looks. No host or editor has a use for either.
    friend struct PortWatchOfAProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessor)
};
