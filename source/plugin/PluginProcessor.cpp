/*
 * Ties the host, the instrument's ports, the editor and the librarian to one current preset. MIDI
 * from the route or the host goes through the incoming queue to handleIncomingMidiMessage();
 * messages to the instrument are built by the sender and leave through the send queue, which
 * writes to the route. What other threads may not finish themselves waits in flags and queues for
 * a 20 ms timer on the message thread. Plug-in instances in one process share the three globals
 * below to settle which of them talks to the instrument. The order of steps in the constructor and
 * destructor matters, since queues, ports and listeners call back into this object.
 */
#include "PluginProcessor.h"
#include "AtomicFile.h"
#include "BinaryData.h"
#include "CsvTableParser.h"
#include "CvDestinationLabels.h"
#include "DataFolder.h"
#include "DataFolderSetup.h"
#include "FactoryContent.h"
#include "HostParameter.h"
#include "WholeMidiMessage.h"

// Plug-in instances alive now; the destructor counts down again. A standalone is not counted here.
int howMuchInstances = 0;
// Only ever grows, so the number of an instance that is gone is not given to a new one.
int instancesCounter = 0;
// The instanceNumber of the instance that holds the active role, or -1 while the role is free.
std::atomic<int> activeInstanceID { -1 };

namespace
{
    // The result points straight at the data built into the program: nothing is copied, and nobody
    // has to free it.
    DataFolderSetup::EmbeddedFile embedded (const char* resourceName)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (resourceName, size);
        return { data, (size_t) size };
    }
}

PluginAudioProcessor::BusesProperties PluginAudioProcessor::busesFor (Variant variant)
{
    auto buses = BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);

    // The instrument variant has an output only. The others also get a stereo input, whose audio
    // processBlock() passes through untouched.
    if (variant != Variant::instrument)
        buses = buses.withInput ("Input", juce::AudioChannelSet::stereo(), true);

    return buses;
}

// The route may be null, in which case the body creates one once the settings are open. The send
// queue's callback uses midiRoute without a check, so nothing may be sent before that.
// instanceNumber is read from the counter before the body raises it: the first plug-in instance
// gets 1, the second 2.
PluginAudioProcessor::PluginAudioProcessor (Variant v, std::unique_ptr<MidiRoute> route, HostQuirks host)
    : AudioProcessor (busesFor (v)),
      variant (v),
      instanceNumber (v == Variant::standalone ? 1 : instancesCounter + 1),
      parametersManager (BinaryData::ParameterTable_csv, BinaryData::ParameterTable_csvSize),
      parameterIdByName (parametersManager.getIdsByName()),
      hostQuirks (host),
      bypassParameter (std::make_unique<juce::AudioParameterBool> (juce::ParameterID ("bypass", 1), "Bypass", false,
                                                                   juce::AudioParameterBoolAttributes().withAutomatable (false))),
      midiRoute (std::move (route)),
      sendQueue ([this] (const juce::uint8* data, int size) { midiRoute->send (juce::MidiMessage (data, size)); }),
      incomingQueue ([this] (MidiRoute::Input input, const juce::MidiMessage& message) { handleIncomingMidiMessage (input, message); })
{
    // Parameters are added in table order, so a parameter's index in getParameters() is also its
    // row id. Code that reports values to the host by index relies on this.
    for (int index = 0; index < parametersManager.getNumParameters(); ++index)
        addParameter (new HostParameter (*this, index));

    if (variant != Variant::standalone)
    {
        ++howMuchInstances;
        ++instancesCounter;
    }

    // Collects whether any default file was written, so that the disk is synced once below, and
    // not at all when nothing was new.
    bool wroteDefaultFiles = prepareDataFolder();
    programBank = parametersManager.getProgramBankTree();

    const auto settingsName = variant == Variant::standalone ? DataFolder::standaloneSettingsName
                                                             : DataFolder::pluginSettingsName;
    // The call stands before the ||: the other way round, a folder created just above would keep
    // the missing settings files from being written.
    wroteDefaultFiles = DataFolderSetup::writeMissingSettingsFiles (dataFolder, embedded ("DefaultSettings_xml")) || wroteDefaultFiles;
    auto opened = DataFolderSetup::openReadableSettings (dataFolder, settingsName, embedded ("DefaultSettings_xml"));
    settingsFile = std::move (opened.settings);
    settingsFile->setListener (this);
    wroteDefaultFiles = wroteDefaultFiles || opened.keptAside != juce::File();
    warnAboutSettingsKeptAside (opened.keptAside);
    DataFolderSetup::applyEditorDefaults (*settingsFile, dataFolder);

    // A route passed in by the caller is kept. Otherwise the choice depends on the settings, which
    // is why it waits until they are open.
    if (midiRoute == nullptr)
        midiRoute = InstrumentPorts::createRoute (variant == Variant::standalone, *settingsFile, hostQuirks,
                                                  dataFolder, portHandlerWarning);

    globalSettingsTree = CsvTableParser::sharedEmbedded (BinaryData::GlobalSettingsTable_csv, BinaryData::GlobalSettingsTable_csvSize,
                                                         "DATA", CsvTableParser::DoubledQuotes::collapse);

    // Needs presetsLibraryFolder, which prepareDataFolder() has set above. Any outcome but
    // nothingToDo counts as written files, a failed unpacking too, since it may have left some
    // behind.
    const auto factoryPresets = FactoryPresets::install (FactoryContent::presetArchive(), presetsLibraryFolder);
    wroteDefaultFiles = wroteDefaultFiles || factoryPresets != FactoryPresets::Outcome::nothingToDo;
    warnAboutFactoryPresetsMissing (factoryPresets);

    // One wait for the disk after all the default files, rather than one for each of them.
    if (wroteDefaultFiles)
        AtomicFile::syncFileSystemOf (dataFolder);

    // Everything that incoming MIDI can reach exists before the first port opens.
    currentPreset = std::make_unique<SysexReader> (parametersManager.createFreshSound());
    // The host sees the steps the fresh sequence plays (all 64), not the table's first step,
    // or a host choosing that first step would change nothing.
    parametersManager.setValue (sequenceFirstStepId, currentPreset->sequence.firstStep);
    parametersManager.setValue (sequenceLastStepId, currentPreset->sequence.lastStep);
    automationTimers = std::make_unique<AutomationTimers> (this);
    abletonLoopFixer = std::make_unique<AbletonVSTAutomationLoopFixer> (this);
    loadControlChangeMap();
    cvSpecialValues = CvDestinationLabels::create();
    midiRoute->setListener (this);

    // The two name lists and the active flag are handed over by reference: the ports object fills
    // and reads the processor's own members, so it must not outlive them.
    ports = std::make_unique<InstrumentPorts> (*midiRoute, *settingsFile, hostQuirks, pluginInstanceIsActive,
                                               midiInputNames, midiOutputNames,
                                               [this] { askForStateAfterPortChange(); },
                                               [this] (const juce::String& title, const juce::String& text) { showPortWarning (title, text); });
    startTimer (hostChangesTimer, 20);
    ports->openAtStart();

    // Read once by hand, because the change listener added next hears only of later changes.
    readHostMidiSettings();
    readInstrumentEchoSettings();
    settingsFile->addChangeListener (this);
    // Raised last: from here on setParameter() forwards what the host sets to the instrument.
    sendToHardware = true;
}

// Takes the object apart in the reverse sense of its making: first the callbacks that lead in,
// then the timers, then the sending thread, and the output port last, because the cancel message
// still has to go through it.
PluginAudioProcessor::~PluginAudioProcessor()
{
    teardownLock.emplace();

    if (variant != Variant::standalone)
        --howMuchInstances;

    // Gives the role up only if this instance still holds it: when instance 2 goes while 3 is
    // active, the exchange fails and 3 stays. The local copy is needed because a failed exchange
    // overwrites its first argument.
    auto activeWasThisOne = instanceNumber;
    activeInstanceID.compare_exchange_strong (activeWasThisOne, -1);

    // No callback may reach the processor once its members start to go.
    stopTimer (followPresetsTimer);
    midiRoute->setListener (nullptr);
    midiRoute->closeInput (MidiRoute::Input::instrument);
    midiRoute->closeInput (MidiRoute::Input::keyboardController);

    // Both listeners are taken off before the last value is written and saved, so neither the
    // change nor a failed save calls back into an object that is being destroyed.
    settingsFile->removeChangeListener (this);
    settingsFile->setListener (nullptr);
    settingsFile->setValue ("HardwareIsConnected", false);
    settingsFile->saveIfNeeded();

    ports->stopWatching();
    stopTimer (hostChangesTimer);
    // The farewell leaves from this thread: one queued now must not start a sending thread
    // only to stop it again, which a host creating and destroying instances would wait for.
    sendQueue.stop();
    // Lifts a hold that setPluginActive() may have left on another thread; the timer tick that
    // would have lifted it no longer comes.
    sendQueue.release();
    // Queues the instrument's cancel message, which the flush below writes out while the output is
    // still open.
    cancellGet();
    sendQueue.flush();
    midiRoute->closeOutput();
}

// The other paths are derived from dataFolder, so it is set first. The result tells the
// constructor whether default files were written.
bool PluginAudioProcessor::prepareDataFolder()
{
    dataFolder = DataFolder::get();
    presetsLibraryFolder = DataFolder::presetsLibrary (dataFolder);
    categoriesFile = DataFolder::categoriesFile (dataFolder);
    return DataFolderSetup::createFolders (dataFolder, embedded ("PresetCategories_xml"));
}

// An empty File means the settings were readable. The text is only kept here, as no editor exists
// yet; setEditorListener() shows it.
void PluginAudioProcessor::warnAboutSettingsKeptAside (const juce::File& keptAs)
{
    if (keptAs != juce::File())
        settingsWarning = "The settings file could not be read. It was kept as\n" + keptAs.getFullPathName()
                        + "\n\nThe default settings are used from now on.";
}

void PluginAudioProcessor::warnAboutFactoryPresetsMissing (FactoryPresets::Outcome outcome)
{
    if (outcome == FactoryPresets::Outcome::failed)
        factoryPresetsWarning = "The factory presets could not be unpacked into\n"
                              + DataFolder::factoryPresets (dataFolder).getFullPathName()
                              + "\n\nThe disk may be full, or the folder not writable. They are unpacked at the next start.";
}

void PluginAudioProcessor::settingsCouldNotBeWritten (const juce::File&)
{
    // Only a flag, which a later timer tick turns into a warning. Several failed saves before that
    // tick are told as one.
    settingsNotWritten = true;
}

void PluginAudioProcessor::settingRefused (const juce::String& key)
{
    // Refused keys are gathered under the lock, each named once, until tellRefusedSettingsIfDue()
    // takes the whole list.
    const std::scoped_lock guard (refusedSettingsLock);
    refusedSettings.addIfNotAlreadyThere (key);
}

void PluginAudioProcessor::tellRefusedSettingsIfDue()
{
    juce::StringArray refused;

    {
        const std::scoped_lock guard (refusedSettingsLock);

        // Leaves the list as it is while there is no editor, so the keys keep gathering until one
        // can show them.
        if (editorListener == nullptr || refusedSettings.isEmpty())
            return;

        // The swap empties the shared list, so each refusal is told once. The warning is shown
        // after the lock is released, so a further refusal does not have to wait for it.
        refused.swapWith (refusedSettings);
    }

    showPortWarning ("Quillatern 52 Editor : Settings not saved",
                     "These settings were too large to be saved and keep the values saved before: "
                     + refused.joinIntoString (", ") + ".");
}

void PluginAudioProcessor::tellSettingsNotWrittenIfDue()
{
    // Without an editor the news waits for the first one.
    if (editorListener == nullptr || ! settingsNotWritten.exchange (false))
        return;

    showPortWarning ("Quillatern 52 Editor : Settings not saved",
                     "The settings could not be saved to\n" + settingsFile->getFile().getFullPathName()
                     + "\n\nThey are saved again as soon as that is possible.");
}

void PluginAudioProcessor::loadControlChangeMap()
{
    // Without a valid map in the settings, ccMapping stays as it was.
    if (auto tree = settingsFile->getControlChangeMap(); tree.isValid())
        ccMapping = tree;
}

// Returns -1 for a name the parameter table does not have.
int PluginAudioProcessor::getParameterIDFromName (const juce::String& name) const
{
    const auto found = parameterIdByName.find (name);
    return found != parameterIdByName.end() ? found->second : -1;
}

juce::ValueTree PluginAudioProcessor::createValueTreeFromCsvBinary (const void* data, int size)
{
    return CsvTableParser::parseEmbedded (data, size, "DATA", CsvTableParser::DoubledQuotes::collapse);
}

void PluginAudioProcessor::createFileAndFillFromMemory (const juce::String& path, const char* data, size_t size)
{
    AtomicFile::write (juce::File (path), data, size);
}

//==============================================================================
juce::String PluginAudioProcessor::findInstrumentPort (const juce::StringArray& names)   { return InstrumentPorts::findInstrumentPort (names); }
void PluginAudioProcessor::rescanMidiPorts()                                              { ports->rescan(); }

bool PluginAudioProcessor::openMidiIn (const juce::String& portName, bool syncLibrarian, int whichInput)
{
    const bool opened = ports->openInput (portName, whichInput);

    // Only input 1 makes the librarian look again. Another input is opened without telling it,
    // since no bank comes from there.
    if (opened && whichInput == 1)
        resyncLibrarianAfterPortOpened (syncLibrarian);

    return opened;
}

bool PluginAudioProcessor::openMidiOut (const juce::String& portName, bool syncLibrarian)
{
    const bool opened = ports->openOutput (portName);

    if (opened)
        resyncLibrarianAfterPortOpened (syncLibrarian);

    return opened;
}

void PluginAudioProcessor::resyncLibrarianAfterPortOpened (bool syncLibrarian)
{
    // A port to another instrument, or to the same one after a while, may find a bank that
    // no longer matches the mirror; the librarian decides whether it must ask again.
    if (syncLibrarian && librarianListener != nullptr)
        librarianListener->instrumentPortOpened();
}

void PluginAudioProcessor::setPluginActive (bool active)
{
    // Off the message thread the ports open at the next tick; until then what is sent (the
    // restored sound first) waits in the queue rather than reach an output still closed.
    const bool waitsForThePorts = active && ! pluginInstanceIsActive && ! juce::MessageManager::existsAndIsCurrentThread();

    // The hold comes before the flag changes. The other way round, a message queued right after
    // the change could leave while the output is still closed.
    if (waitsForThePorts)
        sendQueue.hold();

    // exchange() returns the old value, so of two threads setting the same state only one goes on.
    // The other takes back its own hold, because the flag was changed between the test above and
    // this line.
    if (pluginInstanceIsActive.exchange (active) == active)
    {
        if (waitsForThePorts)
            sendQueue.release();

        return;
    }

    // Only activation touches the role. An instance that is switched off leaves the number
    // standing until another one takes it or this one is destroyed.
    if (active)
        activeInstanceID = instanceNumber;

    // The ports and the editor belong to the message thread. A host restoring its state on a
    // thread of its own has them follow on the next timer tick, before what it queued is sent.
    if (juce::MessageManager::existsAndIsCurrentThread())
        followActiveFlag();
    else
        activeFlagChangedElsewhere = true;
}

void PluginAudioProcessor::followActiveFlag()
{
    // Read once: a host thread may switch the flag again meanwhile, and tells of that itself.
    const bool active = pluginInstanceIsActive;

    // The ports follow with or without an editor, and before the editor is told, so that the
    // editor finds them already reopened.
    if (active)
        ports->reopenRemembered();

    if (editorListener == nullptr)
        return;

    if (active)
        editorListener->instanceActivated();
    else
        editorListener->instanceDeactivated();
}

// Runs after the watch has reopened the ports. The device behind them may be another one or may
// have changed while it was away, so the globals, the edited parameter and the panel sound are
// asked for again.
void PluginAudioProcessor::askForStateAfterPortChange()
{
    requestGlobal();
    requestCurrentNrpn();
    requestPanelSound();

    if (editorListener != nullptr)
        editorListener->portsChanged();
}

void PluginAudioProcessor::showPortWarning (const juce::String& title, const juce::String& text)
{
    // Without an editor there is no window the warning could belong to.
    if (editorListener != nullptr)
        editorListener->showPortWarning (title, text);
}

void PluginAudioProcessor::setEditorListener (ProcessorEditorListener* listener)
{
    // Stored before the warnings below: showPortWarning() needs it, and std::exchange has already
    // emptied each text by then, so a warning shown without a listener would be lost.
    editorListener = listener;

    // A host's scan opens no editor: the library is walked only for one a user opens.
    if (listener != nullptr && writerLeftoverSweep == nullptr)
        writerLeftoverSweep = WriterLeftoverSweep::startOnce (dataFolder, DataFolderSetup::lastUsedFolders (*settingsFile),
                                                              sweepFolderCalls);

    // The port handler is started before any editor exists; its warning waits for the first one.
    if (listener != nullptr && portHandlerWarning.isNotEmpty())
        showPortWarning ("Drel Quillatern 52 : Could not connect to MidiPortHandler !", std::exchange (portHandlerWarning, {}));

    // So is the news that the settings file was replaced, once.
    if (listener != nullptr && settingsWarning.isNotEmpty())
        showPortWarning ("Quillatern 52 Editor : Settings file unreadable", std::exchange (settingsWarning, {}));

    // And the news that the factory presets are still missing.
    if (listener != nullptr && factoryPresetsWarning.isNotEmpty())
        showPortWarning ("Quillatern 52 Editor : Factory presets missing", std::exchange (factoryPresetsWarning, {}));
}

void PluginAudioProcessor::setLibrarianListener (ProcessorLibrarianListener* listener)
{
    // Null when the librarian goes; every use in this class tests for that.
    librarianListener = listener;
}

//==============================================================================
const juce::String PluginAudioProcessor::getName() const
{
    return variant == Variant::instrument ? "Quillatern 52 Editor-VI" : "Quillatern 52 Editor";
}

// The plug-in renders no sound of its own, so the sample rate and block size do not matter to it.
void PluginAudioProcessor::prepareToPlay (double, int) {}

void PluginAudioProcessor::releaseResources() {}

void PluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Host MIDI stays in the buffer, so it also reaches the plug-in's MIDI output.
    const bool handleHostMidi = hostMidiIsInstrumentInput, echo = echoHostMidi && pluginInstanceIsActive;

    // With neither flag set, the host's events are not even walked through.
    if (handleHostMidi || echo)
    {
        for (const auto event : midi)
        {
            // A host's message cut short is no message for the instrument or the model.
            if (! WholeMidiMessage::isWhole (event.data, event.numBytes))
                continue;

            // Runs on the audio thread, so the message is queued without waking the thread that
            // reads it. What the instrument merely sent back is left out, or the model would take
            // its own changes for new ones.
            if (handleHostMidi && ! isEchoOfOurs (event.data, event.numBytes))
                incomingQueue.pushWithoutWaking (MidiRoute::Input::instrument, event.data, event.numBytes);

            // Queued only. If the sending thread is not running, the next hostChangesTimer tick
            // sees more bytes pushed than sent and starts it.
            if (echo)
                sendQueue.push (event.data, event.numBytes);
        }
    }

    // Channels without an input hold undefined data and must be silenced. The instrument, with no
    // inputs, clears both of its outputs; the effect, with two in and two out, clears none and
    // lets the audio through.
    for (int channel = getTotalNumInputChannels(); channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

// The broadcast does not say which setting changed, so both groups of flags are read again each
// time.
void PluginAudioProcessor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    readHostMidiSettings();
    readInstrumentEchoSettings();
}

void PluginAudioProcessor::readHostMidiSettings()
{
    // Read on the message thread, so that the audio thread only looks at two flags.
    hostMidiIsInstrumentInput = settingsFile->getValue ("DefaultMidiInput") == "DAW";
    echoHostMidi = settingsFile->getBoolValue ("EchoMIDIFromHost", false);
}

void PluginAudioProcessor::readInstrumentEchoSettings()
{
    // Each setting names the outputs its input is echoed to: 1 DIN, 2 USB, 3 both.
    constexpr int din = 1, usb = 2;
    // Only an echo to the connection it came from counts: bit 2 for the USB input, bit 1 for DIN.
    // A USB setting of 3 gives 3 & 2 = 2 and sets the flag; a USB setting of 1 gives 0, because
    // that echo leaves by DIN.
    instrumentEchoesOurMidi = (settingsFile->getIntValue ("MidiPathUSBMerge", 0) & usb) != 0
                           || (settingsFile->getIntValue ("MidiPathDINMerge", 0) & din) != 0;
}

bool PluginAudioProcessor::isEchoOfOurs (const juce::uint8* data, int size) noexcept
{
    // While the instrument is not set to echo, the route is not asked at all, so a real message
    // that happens to equal one just sent is still handled.
    return instrumentEchoesOurMidi && midiRoute->takeEchoOfSent (data, size);
}

void PluginAudioProcessor::applyPendingHostChanges()
{
    parameterApplier.applyPendingHostChanges();
}

void PluginAudioProcessor::timerCallback (int timerId)
{
    if (timerId == hostChangesTimer)
    {
        // First in the tick, so that the work below already counts as running on the message
        // thread, even just after a host has moved that thread.
        messageThread.noteMessageThread();

        if (activeFlagChangedElsewhere.exchange (false))
        {
            // Ports first, release second: what was held since setPluginActive() finds the
            // reopened output, and the check below starts the sending.
            followActiveFlag();
            sendQueue.release();
        }

        // The host's threads queue messages but never start the thread that sends them.
        if (sendQueue.bytesPushed() > sendQueue.bytesSent())
            sendQueue.startSending();

        // Comes before the report of restored values, so the current preset already holds what the
        // host changed since the last tick.
        applyPendingHostChanges();
        hostState.reportRestoredValuesWhenDue();
        tellSettingsNotWrittenIfDue();
        tellRefusedSettingsIfDue();
        tellPresetLeftItsFileIfDue();
    }
    else if (timerId == followPresetsTimer)
    {
        // Used as a one-shot: it stops itself and lets the editor follow the instrument's preset
        // changes again.
        stopTimer (followPresetsTimer);
        followHardwarePresets = true;
    }
}

void PluginAudioProcessor::chooseActiveInstance()
{
    // A standalone is the only instance in its process and takes no part in sharing the role.
    if (variant == Variant::standalone)
        return;

    // A restored state may have given the role to an instance that never had an editor: it
    // keeps talking, or no instance would.
    const bool holdsTheRole = activeInstanceID == instanceNumber;

    if (howMuchInstances > 1 && ! hasBeenActive && activeInstanceID != -1 && ! holdsTheRole)
        pluginInstanceIsActive = false;

    // Alone, with the role free, or already holding it, this instance puts its number down;
    // otherwise it goes quiet. With instance 1 in the role, instance 2 ends up inactive. Once 1 is
    // destroyed the number is -1, and 2 takes it at its next call. This method only ever lowers
    // pluginInstanceIsActive; raising it is left to setPluginActive().
    if (howMuchInstances < 2 || activeInstanceID == -1 || activeInstanceID == instanceNumber)
        activeInstanceID = instanceNumber;
    else
        pluginInstanceIsActive = false;
}

//==============================================================================
void PluginAudioProcessor::setParameter (int index, float value)
{
    // What comes from the host follows the shared sendToHardware flag. Other callers use
    // applyParameter() and decide for each change.
    applyParameter (index, value, sendToHardware);
}

// When the value was already set, or is no number, the host is told nothing. Loading a preset goes
// another way, which reports unchanged values too.
void PluginAudioProcessor::applyParameterNotifyingHost (int index, float value, bool forward)
{
    // The host hears the value that was stored, which is never outside 0..1.
    if (applyParameter (index, value, forward))
        if (auto* parameter = getParameters()[index])
            parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

bool PluginAudioProcessor::applyParameter (int index, float value, bool forward)
{
    return parameterApplier.apply (index, value, forward);
}

void PluginAudioProcessor::applySequenceSteps (const SysexReader::CArpeg& sequence)
{
    // Neither bound is forwarded: each forwarded bound would send the whole sequence dump to the
    // instrument.
    applyParameterNotifyingHost (sequenceFirstStepId, parametersManager.convertTo01 (sequenceFirstStepId, sequence.firstStep), false);
    applyParameterNotifyingHost (sequenceLastStepId, parametersManager.convertTo01 (sequenceLastStepId, sequence.lastStep), false);
}

void PluginAudioProcessor::reportEveryParameterToHost()
{
    parameterApplier.reportEveryValueToHost();
}

void PluginAudioProcessor::loadPreset (SysexReader reader, bool send)
{
    parameterApplier.loadPreset (reader, send);
}

bool PluginAudioProcessor::loadPreset (const juce::File& file, bool send)
{
    // Read into a separate reader first, so an unreadable file leaves the current preset, the
    // librarian's file and the remembered folder as they were.
    SysexReader stored;
    stored.file = file;

    if (! stored.fillPresetFromFile())
        return false;

    if (librarianListener != nullptr)
        librarianListener->setCurrentFile (file);

    settingsFile->setValue ("PresetSelectorFolder", file.getParentDirectory().getFullPathName());
    loadPreset (std::move (stored), send);
    return true;
}

// May be called on any thread. The flag is raised first, then told at once on the message thread;
// from another thread the next timer tick tells it.
void PluginAudioProcessor::currentPresetLeftItsFile()
{
    presetLeftItsFile = true;

    if (juce::MessageManager::existsAndIsCurrentThread())
        tellPresetLeftItsFileIfDue();
}

void PluginAudioProcessor::tellPresetLeftItsFileIfDue()
{
    // A librarian opened later starts without a file, so without one the news is dropped.
    if (presetLeftItsFile.exchange (false) && librarianListener != nullptr)
        librarianListener->soundLeftItsFile();
}

//==============================================================================
void PluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Automation from the audio thread may still be waiting for its tick. Writing it in first
    // keeps the saved state from missing the latest changes.
    applyPendingHostChanges();
    hostState.write (destData);
}

void PluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    hostState.restore (data, sizeInBytes);
}

//==============================================================================
// Every message to the instrument is built by the sender; these names are the ones the pages call.
int PluginAudioProcessor::receiveChannel() const                                   { return sender.receiveChannel(); }
bool PluginAudioProcessor::createAndSendSysex (const juce::String& text)          { return sender.sendText (text); }
bool PluginAudioProcessor::sendMidiMessage (const juce::MidiMessage& message)      { return sender.send (message); }
void PluginAudioProcessor::createCCMidiMessage (int controller, int value)         { sender.sendController (controller, value); }
void PluginAudioProcessor::setSelectedParameter (int msb, int lsb)                 { sender.selectParameter (msb, lsb); }
// Goes out as data entry controllers for whatever parameter was selected before, and only while
// sendToHardware is set. The overload with the tree argument addresses its parameter by id and
// does not look at that flag.
void PluginAudioProcessor::sendValueToOnOffMSB (int, float value)                  { sender.sendOnOffDataEntry (value); }
void PluginAudioProcessor::requestGlobal()                                         { sender.requestGlobals(); }
void PluginAudioProcessor::requestPanelSound()                                     { sender.requestPanelSound(); }
void PluginAudioProcessor::requestCurrentNrpn()                                    { sender.requestCurrentNrpn(); }
void PluginAudioProcessor::requestAllPresets()                                     { sender.requestAllPresets(); }
void PluginAudioProcessor::requestMapping()                                        { sender.requestMapping(); }
void PluginAudioProcessor::requestNrpnParameter (int msb, int lsb)                 { sender.requestNrpnParameter (msb, lsb); }
void PluginAudioProcessor::sendCCMappingToHardware()                               { sender.sendControllerMap(); }
void PluginAudioProcessor::sendToPanelSound (SysexReader reader)                   { sender.sendToPanelSound (std::move (reader)); }
void PluginAudioProcessor::sendActiveSequenceToHardware()                          { sender.sendActiveSequence(); }
void PluginAudioProcessor::cancellGet()
{
    // The librarian is told below whatever comes of this message, so its own transfer ends even
    // when no output is open.
    sender.cancelTransfer();

    if (librarianListener != nullptr)
        librarianListener->transferWasCancelled();
}

void PluginAudioProcessor::setSelectedparameterAndValue (int msb, int lsb, int dataMsb, int dataLsb)
{
    sender.sendParameterValue (msb, lsb, dataMsb, dataLsb);
}

// The tree argument is not used in these three: the sender looks up the row by id.
void PluginAudioProcessor::sendValueTo14BitsMSBLSB (int id, float value01, const juce::ValueTree&)   { sender.send14BitValue (id, value01); }
void PluginAudioProcessor::sendValueToSteppedMSB (int id, float value01, const juce::ValueTree&)     { sender.sendSteppedValue (id, value01); }
void PluginAudioProcessor::sendValueToOnOffMSB (int id, float value01, const juce::ValueTree&)       { sender.sendOnOffValue (id, value01); }

void PluginAudioProcessor::sendGlobalSysexToHardware (int sysexId, int valueHigh, int valueLow)
{
    sender.sendGlobalSetting (sysexId, valueHigh, valueLow);
}

//==============================================================================
void PluginAudioProcessor::midiArrived (MidiRoute::Input input, const juce::MidiMessage& message)
{
    // An inactive instance drops what arrives, so that two instances sharing the same ports do not
    // both answer the instrument.
    if (! pluginInstanceIsActive)
        return;

    // The keyboard controller plays the instrument directly; nothing of it reaches the model.
    if (input == MidiRoute::Input::keyboardController)
    {
        sendMidiMessage (message);
        return;
    }

    // Dropped before it is queued, so that neither the model nor the librarian sees the
    // instrument's copy of our own message.
    if (isEchoOfOurs (message.getRawData(), message.getRawDataSize()))
        return;

    incomingQueue.push (input, message);
}

void PluginAudioProcessor::partialSysexArrived (MidiRoute::Input, const juce::uint8*, int size, double)
{
    // The size replaces the earlier one rather than being added to it. The bytes themselves are
    // not kept; the message is handled once it arrives whole.
    sysexBytesReceived = size;
}

void PluginAudioProcessor::handleIncomingMidiMessage (MidiRoute::Input input, const juce::MidiMessage& message)
{
    // Tested again after midiArrived(), because the instance may have been switched off while the
    // message waited in the queue.
    if (! pluginInstanceIsActive)
        return;

    if (input == MidiRoute::Input::keyboardController)
    {
        sendMidiMessage (message);
        return;
    }

    // The librarian sees every message first; it never consumes one.
    if (librarianListener != nullptr)
        librarianListener->instrumentMessageArrived (message);

    // A note-on with velocity 0 is MIDI's other way to write a note-off, so it does not light the
    // LED; neither do program changes or sysex.
    const bool lightsTheLed = message.isController() || message.isPitchWheel()
                           || (message.isNoteOn() && message.getVelocity() > 0);

    if (lightsTheLed && editorListener != nullptr)
        editorListener->instrumentActivity();

    if (message.isSysEx())
        sysexReplies.handle (message);
    else
        channelMessages.handle (message);
}

//==============================================================================
SysexReader PluginAudioProcessor::copyOfCurrentPreset() const
{
    // The copy is made under the lock and belongs to the caller, who can read it at leisure
    // without holding anything up.
    const juce::ScopedLock guard (currentPresetLock);
    return *currentPreset;
}

void PluginAudioProcessor::editCurrentPreset (const std::function<void (SysexReader&)>& edit)
{
    // The lock is held for as long as `edit` runs, so it should only touch the preset: slow work
    // such as files, or sending, belongs after the call.
    const juce::ScopedLock guard (currentPresetLock);
    edit (*currentPreset);
}

bool PluginAudioProcessor::writeCurrentPresetToFile (const juce::File& target, const std::function<void (SysexReader&)>& change)
{
    // The file is written from a copy, so the lock is not held during disk work. `change` runs on
    // the copy and, after a successful write, again on the current preset, so it must give the
    // same result both times.
    auto written = copyOfCurrentPreset();

    if (change != nullptr)
        change (written);

    // A failed write ends here, with the current preset still unchanged and tied to its former
    // file.
    if (! written.writePresetToFile (target))
        return false;

    // The change is made on the preset as it is now, instead of putting the copy back, which would
    // undo whatever was edited during the write.
    editCurrentPreset ([&change, &target] (SysexReader& current)
    {
        if (change != nullptr)
            change (current);

        current.file = target;
        // Brings the preset's stored bytes in line with the fields `change` may have altered.
        current.fillMemoryFromPreset();
    });

    if (librarianListener != nullptr)
        librarianListener->presetFileWritten (target);

    return true;
}
