#include "PluginProcessor.h"
#include <cmath>
#include "HardwareBank.h"
#include "PluginEditor.h"
#include "PluginAudioProcessorEditorContainer.h"
#include "AtomicFile.h"
#include "BinaryData.h"
#include "CsvTableParser.h"
#include "CvDestinationLabels.h"
#include "DataFolder.h"
#include "DataFolderSetup.h"
#include "Dialogs.h"
#include "DrelConverters.h"
#include "FactoryContent.h"
#include "HostParameter.h"
#include "InstrumentMessages.h"
#include "JuceMidiRoute.h"
#include "MidiPortAccess.h"
#include "PipeMidiRoute.h"
#include "PortHandlerProgram.h"
#include "SysexDumps.h"

int howMuchInstances = 0;
int instancesCounter = 0;
int activeInstanceID = -1;

namespace
{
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

    if (variant != Variant::instrument)
        buses = buses.withInput ("Input", juce::AudioChannelSet::stereo(), true);

    return buses;
}

PluginAudioProcessor::PluginAudioProcessor (Variant v, std::unique_ptr<MidiRoute> route, HostQuirks host)
    : AudioProcessor (busesFor (v)),
      variant (v),
      instanceNumber (v == Variant::standalone ? 1 : instancesCounter + 1),
      parametersManager (BinaryData::ParameterTable_csv, BinaryData::ParameterTable_csvSize),
      hostQuirks (host),
      bypassParameter (std::make_unique<juce::AudioParameterBool> (juce::ParameterID ("bypass", 1), "Bypass", false,
                                                                   juce::AudioParameterBoolAttributes().withAutomatable (false))),
      midiRoute (std::move (route)),
      sendQueue ([this] (const juce::uint8* data, int size) { midiRoute->send (juce::MidiMessage (data, size)); }),
      incomingQueue ([this] (MidiRoute::Input input, const juce::MidiMessage& message) { handleIncomingMidiMessage (input, message); })
{
    for (int index = 0; index < parametersManager.getNumParameters(); ++index)
        addParameter (new HostParameter (*this, index));

    if (variant != Variant::standalone)
    {
        ++howMuchInstances;
        ++instancesCounter;
    }

    prepareDataFolder();
    programBank = parametersManager.getProgramBankTree();

    const auto settingsName = variant == Variant::standalone ? DataFolder::standaloneSettingsName
                                                             : DataFolder::pluginSettingsName;
    DataFolderSetup::writeMissingSettingsFiles (dataFolder, embedded ("DefaultSettings_xml"));
    settingsFile = DataFolderSetup::openSettings (dataFolder, settingsName);
    DataFolderSetup::applyEditorDefaults (*settingsFile, dataFolder);

    if (midiRoute == nullptr)
        midiRoute = createMidiRoute();

    globalSettingsTree = CsvTableParser::parseEmbedded (BinaryData::GlobalSettingsTable_csv, BinaryData::GlobalSettingsTable_csvSize,
                                                        "DATA", CsvTableParser::DoubledQuotes::collapse);

    if (DataFolderSetup::factoryPresetsNeedUnpacking (DataFolder::factoryPresets (dataFolder)))
        DataFolderSetup::unpackFactoryPresets (FactoryContent::presetArchive(), presetsLibraryFolder);

    // Everything that incoming MIDI can reach exists before the first port opens.
    currentPreset = std::make_unique<SysexReader>();
    automationTimers = std::make_unique<AutomationTimers> (this);
    abletonLoopFixer = std::make_unique<AbletonVSTAutomationLoopFixer> (this);
    loadControlChangeMap();
    cvSpecialValues = CvDestinationLabels::create();
    fillParameterNameMap();
    midiRoute->setListener (this);

    rescanMidiPorts();
    startTimer (portWatchTimer, 5000);
    startTimer (hostChangesTimer, 20);
    openPortsAtStart();

    readHostMidiSettings();
    settingsFile->addChangeListener (this);
    sendToHardware = true;
}

PluginAudioProcessor::~PluginAudioProcessor()
{
    if (variant != Variant::standalone)
        --howMuchInstances;

    if (activeInstanceID == instanceNumber)
        activeInstanceID = -1;

    // No callback may reach the processor once its members start to go.
    stopTimer (followPresetsTimer);
    midiRoute->setListener (nullptr);
    midiRoute->closeInput (MidiRoute::Input::instrument);
    midiRoute->closeInput (MidiRoute::Input::keyboardController);

    settingsFile->removeChangeListener (this);
    settingsFile->setValue ("HardwareIsConnected", false);
    settingsFile->saveIfNeeded();

    stopTimer (portWatchTimer);
    stopTimer (hostChangesTimer);
    cancellGet();
    sendQueue.stop();
    sendQueue.flush();
    midiRoute->closeOutput();
}

//==============================================================================
std::unique_ptr<MidiRoute> PluginAudioProcessor::createMidiRoute()
{
    const auto mode = MidiPortAccess::choose (settingsFile->getValue ("pluginMIDIPort"), hostQuirks.abletonLive);

    // No child-process program is supplied, so that mode reaches the ports directly.
    if (variant == Variant::standalone || mode != MidiPortAccess::Mode::pipeConnection)
        return std::make_unique<JuceMidiRoute>();

    const auto program = dataFolder.getChildFile (PortHandlerProgram::fileName);
    auto route = PipeMidiRoute::startHandler (program);

    if (! route->isConnected() && settingsFile->getBoolValue ("MidiPortWarnings", true))
        Dialogs::showMessage ("Drel Quillatern 52 : Could not connect to MidiPortHandler !",
                              "Please make sure that the file \n" + program.getFullPathName()
                                  + " is present on your computer.\n\nThis warning can be disabled "
                                    "in preferences, by clicking on the Drel logo.");

    return route;
}

void PluginAudioProcessor::prepareDataFolder()
{
    dataFolder = DataFolder::get();
    DataFolderSetup::createFolders (dataFolder, embedded ("PresetCategories_xml"));
    presetsLibraryFolder = DataFolder::presetsLibrary (dataFolder);
    categoriesFile = DataFolder::categoriesFile (dataFolder);
}

void PluginAudioProcessor::loadControlChangeMap()
{
    if (auto xml = settingsFile->getXmlValue ("CCMAPPING"))
    {
        auto tree = juce::ValueTree::fromXml (*xml);

        if (tree.isValid())
            ccMapping = tree;
    }
}

void PluginAudioProcessor::fillParameterNameMap()
{
    parameterIdByName.clear();
    parameterIdByName[juce::String()] = -1;

    const auto parameters = parametersManager.getParameterTree();

    for (int id = 0; id < parameters.getNumChildren(); ++id)
        parameterIdByName[parameters.getChild (id).getType().toString()] = id;
}

int PluginAudioProcessor::getParameterIDFromName (const juce::String& name) const
{
    const auto found = parameterIdByName.find (name);
    return found != parameterIdByName.end() ? found->second : -1;
}

juce::ValueTree PluginAudioProcessor::createValueTreeFromCsvBinary (const void* data, int size)
{
    return CsvTableParser::parse (data, size, "DATA", CsvTableParser::DoubledQuotes::collapse);
}

void PluginAudioProcessor::createFileAndFillFromMemory (const juce::String& path, const char* data, size_t size)
{
    AtomicFile::write (juce::File (path), data, size);
}

//==============================================================================
juce::String PluginAudioProcessor::findInstrumentPort (const juce::StringArray& names)
{
    // The names the instrument's USB ports carry; the last port that matches wins.
    static const char* const instrumentPortNames[] = { "Drel Qln 52", "Drel Quillatern 52", "Drel Quillatern 52 CV",
                                                       "Quillatern 52", "Quillatern 52 CV" };
    juce::String found;

    for (const auto& name : names)
        for (auto* pattern : instrumentPortNames)
            if (name.contains (pattern))
                found = name;

    return found;
}

void PluginAudioProcessor::rescanMidiPorts()
{
    if (hostQuirks.scanner)
        return;

    midiInputNames = numberRepeatedNames (midiRoute->getInputNames());
    midiOutputNames = numberRepeatedNames (midiRoute->getOutputNames());
}

bool PluginAudioProcessor::storeOpenedPort (const char* key, const juce::String& portName)
{
    settingsFile->setValue (key, portName);
    settingsFile->saveIfNeeded();
    return true;
}

bool PluginAudioProcessor::openMidiIn (const juce::String& portName, bool, int whichInput)
{
    if (! pluginInstanceIsActive || (whichInput != 1 && whichInput != 2))
        return false;

    const auto input = whichInput == 1 ? MidiRoute::Input::instrument : MidiRoute::Input::keyboardController;
    midiRoute->closeInput (input);

    if (portName == "None")
    {
        storeOpenedPort ("KbControllerInput", "None");
        return false;
    }

    if (! midiRoute->openInput (input, midiInputNames.indexOf (portName)))
    {
        reportPortFailure ("Could not open MIDI input '" + portName + "'");
        return false;
    }

    return storeOpenedPort (whichInput == 1 ? "DefaultMidiInput" : "KbControllerInput", portName);
}

bool PluginAudioProcessor::openMidiOut (const juce::String& portName, bool)
{
    if (! pluginInstanceIsActive)
        return false;

    if (! midiRoute->openOutput (midiOutputNames.indexOf (portName)))
    {
        reportPortFailure ("Could not open MIDI output '" + portName + "'");
        return false;
    }

    return storeOpenedPort ("DefaultMidiOutput", portName);
}

void PluginAudioProcessor::reportPortFailure (const juce::String& message)
{
    if (editor != nullptr && settingsFile->getBoolValue ("MidiPortWarnings", true))
        Dialogs::showMessage ("Error", message);
}

void PluginAudioProcessor::openPortsAtStart()
{
    const auto rememberedInput = settingsFile->getValue ("DefaultMidiInput");
    const auto rememberedOutput = settingsFile->getValue ("DefaultMidiOutput");

    if (rememberedInput.isNotEmpty() && ! hostQuirks.proTools)
        openMidiIn (rememberedInput, true, 1);

    if (rememberedOutput.isNotEmpty())
        openMidiOut (rememberedOutput, true);

    if (rememberedInput.isEmpty() && rememberedOutput.isEmpty())
    {
        const auto foundInput = findInstrumentPort (midiInputNames);
        const auto foundOutput = findInstrumentPort (midiOutputNames);

        if (foundInput.isNotEmpty() && foundOutput.isNotEmpty())
        {
            if (! hostQuirks.proTools)
                openMidiIn (foundInput, true, 1);

            openMidiOut (foundOutput, true);
        }
    }

    const auto keyboardInput = settingsFile->getValue ("KbControllerInput");

    if (keyboardInput.isNotEmpty() && keyboardInput != settingsFile->getValue ("DefaultMidiInput") && ! hostQuirks.proTools)
        openMidiIn (keyboardInput, true, 2);
}

//==============================================================================
const juce::String PluginAudioProcessor::getName() const
{
    return variant == Variant::instrument ? "Quillatern 52 Editor-VI" : "Quillatern 52 Editor";
}

void PluginAudioProcessor::prepareToPlay (double, int) {}

void PluginAudioProcessor::releaseResources() {}

void PluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Host MIDI stays in the buffer, so it also reaches the plug-in's MIDI output.
    const bool handleHostMidi = hostMidiIsInstrumentInput, echo = echoHostMidi && pluginInstanceIsActive;

    if (handleHostMidi || echo)
    {
        for (const auto event : midi)
        {
            if (handleHostMidi)
                incomingQueue.pushWithoutWaking (MidiRoute::Input::instrument, event.data, event.numBytes);

            if (echo)
                sendQueue.push (event.data, event.numBytes);
        }
    }

    for (int channel = getTotalNumInputChannels(); channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

void PluginAudioProcessor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    readHostMidiSettings();
}

void PluginAudioProcessor::readHostMidiSettings()
{
    // Read on the message thread, so that the audio thread only looks at two flags.
    hostMidiIsInstrumentInput = settingsFile->getValue ("DefaultMidiInput") == "DAW";
    echoHostMidi = settingsFile->getBoolValue ("EchoMIDIFromHost", false);
}

void PluginAudioProcessor::applyPendingHostChanges()
{
    bool sendSequence = false;
    pendingHostChanges.applyTo (*currentPreset, sendSequence);

    if (sendSequence)
        sendActiveSequenceToHardware();
}

void PluginAudioProcessor::timerCallback (int timerId)
{
    if (timerId == hostChangesTimer)
        applyPendingHostChanges();
    else if (timerId == followPresetsTimer)
    {
        stopTimer (followPresetsTimer);
        followHardwarePresets = true;
    }
    else if (timerId == portWatchTimer)
    {
        watchPorts();
    }
}

void PluginAudioProcessor::watchPorts()
{
    // Only a device that brings (or takes) both an input and an output counts as a change.
    if (midiRoute->getInputNames().size() == midiInputNames.size()
        || midiRoute->getOutputNames().size() == midiOutputNames.size())
        return;

    rescanMidiPorts();
    midiRoute->closeInput (MidiRoute::Input::instrument);
    midiRoute->closeInput (MidiRoute::Input::keyboardController);
    midiRoute->closeOutput();

    auto reopenWhenListed = [this] (const char* key, const juce::StringArray& names, auto open)
    {
        const auto name = settingsFile->getValue (key);

        if (name.isNotEmpty() && names.contains (name))
            open (name);
    };

    reopenWhenListed ("DefaultMidiOutput", midiOutputNames, [this] (const juce::String& n) { openMidiOut (n, true); });
    reopenWhenListed ("DefaultMidiInput", midiInputNames, [this] (const juce::String& n) { openMidiIn (n, true, 1); });
    reopenWhenListed ("KbControllerInput", midiInputNames, [this] (const juce::String& n) { openMidiIn (n, true, 2); });

    requestGlobal();
    requestCurrentNrpn();
    requestPanelSound();
    postToEditor (PluginAudioProcessorEditor::refillPortChoosers);
}

juce::AudioProcessorEditor* PluginAudioProcessor::createEditor()
{
    chooseActiveInstance();
    return new PluginAudioProcessorEditorContainer (this, [this] { return std::make_unique<PluginAudioProcessorEditor> (this); });
}

void PluginAudioProcessor::refreshEditorPagesSoon (int milliseconds)
{
    if (editor != nullptr)
        editor->startTimer (PluginAudioProcessorEditor::pageRefreshTimer, milliseconds);
}

void PluginAudioProcessor::postToEditor (int commandId)
{
    if (editor != nullptr)
        editor->postCommandMessage (commandId);
}

void PluginAudioProcessor::chooseActiveInstance()
{
    if (variant == Variant::standalone)
        return;

    if (howMuchInstances > 1 && ! hasBeenActive && activeInstanceID != -1)
        pluginInstanceIsActive = false;

    if (howMuchInstances < 2 || activeInstanceID == -1 || activeInstanceID == instanceNumber)
        activeInstanceID = instanceNumber;
    else
        pluginInstanceIsActive = false;
}

//==============================================================================
void PluginAudioProcessor::setParameter (int index, float value)
{
    applyParameter (index, value, sendToHardware);
}

void PluginAudioProcessor::applyParameterNotifyingHost (int index, float value, bool forward)
{
    if (applyParameter (index, value, forward))
        if (auto* parameter = getParameters()[index])
            parameter->sendValueChangedMessageToListeners (value);
}

bool PluginAudioProcessor::applyParameter (int index, float value, bool forward)
{
    if (! std::isfinite (value) || parametersManager.getHostValue (index) == value)
        return false;

    editorNeedsRefresh = true;

    if (! parametersManager.setHostValue (index, value))
        return true;

    const bool onMessageThread = juce::MessageManager::existsAndIsCurrentThread();

    if (index == sequenceFirstStepId || index == sequenceLastStepId)
    {
        const auto step = (juce::uint16) parametersManager.convertFrom01 (index, value);

        if (onMessageThread)
        {
            (index == sequenceFirstStepId ? currentPreset->sequence.firstStep : currentPreset->sequence.lastStep) = step;

            if (forward)
                sendActiveSequenceToHardware();
        }
        else
        {
            pendingHostChanges.setStep (index == sequenceFirstStepId, step, forward);
        }

        return true;
    }

    const auto& row = parametersManager.getRowInfo (index);

    if (row.structureId > 0)
    {
        const auto field = row.type == ParametersManager::Type::continuous
            ? (juce::uint16) DrelConverters::convertFloatTo14bitsInt (value)
            : (juce::uint16) DrelConverters::roundHalfAwayFromZero (parametersManager.getValue (index));

        // The current preset belongs to the message thread; a host's audio thread leaves the
        // field for it to write.
        if (onMessageThread)
            currentPreset->preset[row.structureId] = field;
        else
            pendingHostChanges.setField (row.structureId, field);
    }

    if (forward && ! (hostQuirks.abletonLive && abletonLoopFixer->hasJustBeenChanged (index)))
        forwardParameter (index, value);

    return true;
}

void PluginAudioProcessor::forwardParameter (int index, float value)
{
    const auto& row = parametersManager.getRowInfo (index);
    const juce::ValueTree noRow;

    switch (row.type)
    {
        case ParametersManager::Type::continuous:
            if (row.min == 0.0f && row.max == 16383.0f)
                sendValueTo14BitsMSBLSB (index, value, noRow);
            break;

        case ParametersManager::Type::stepped:  sendValueToSteppedMSB (index, value, noRow); break;
        case ParametersManager::Type::onOff:    sendValueToOnOffMSB (index, value, noRow); break;
        case ParametersManager::Type::none:     break;
    }
}

float PluginAudioProcessor::hostValueForStoredField (int id, juce::uint16 stored) const
{
    const auto& row = parametersManager.getRowInfo (id);

    if (row.onOffSteps)
        return stored > 0 ? 1.0f : 0.0f;

    if (row.loadsAsChoice)
        return parametersManager.convertTo01 (id, (float) stored);

    return (float) ((double) stored / 16383.0);
}

void PluginAudioProcessor::loadPreset (SysexReader reader, bool send)
{
    applyPendingHostChanges();

    if (! currentPreset->fillPresetFromMemory (reader.sysexData))
        return;

    lastReceivedSequence = currentPreset->sequence;
    applyParameterNotifyingHost (sequenceFirstStepId,
                                 parametersManager.convertTo01 (sequenceFirstStepId, currentPreset->sequence.firstStep), false);
    applyParameterNotifyingHost (sequenceLastStepId,
                                 parametersManager.convertTo01 (sequenceLastStepId, currentPreset->sequence.lastStep), false);

    for (int field = 0; field < SysexReader::numFields; ++field)
    {
        const int id = parametersManager.getIdForStructureId (field);

        if (id >= 0)
            applyParameterNotifyingHost (id, hostValueForStoredField (id, currentPreset->preset[field]), send);
    }

    sendChangeMessage();
}

void PluginAudioProcessor::loadPreset (const juce::File& file, bool send)
{
    if (! file.existsAsFile())
        return;

    if (librarian != nullptr)
        librarian->currentFile = file;

    settingsFile->setValue ("PresetSelectorFolder", file.getParentDirectory().getFullPathName());
    loadPreset (SysexReader (file), send);
}

//==============================================================================
juce::MemoryBlock PluginAudioProcessor::settingsBlock (bool instanceIsActive)
{
    // Written by hand: the framework's own helper now adds an XML declaration, and hosts
    // hold states of exactly this layout.
    const juce::String xml = juce::String ("<PLUGINSETTINGS pluginInstanceIsActive=\"")
                           + (instanceIsActive ? "1" : "0") + "\"/>";
    juce::MemoryOutputStream out;
    out.writeInt ((int) 0x21324356);
    out.writeInt ((int) xml.getNumBytesAsUTF8());
    out.write (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

void PluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    applyPendingHostChanges();
    currentPreset->fillMemoryFromPreset();
    destData = currentPreset->sysexData;
    destData.append (settingsBlock (pluginInstanceIsActive).getData(), settingsBlock (pluginInstanceIsActive).getSize());
}

void PluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < SysexDumps::presetDumpSize)
        return;

    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (auto xml = getXmlFromBinary (bytes + SysexDumps::presetDumpSize, sizeInBytes - SysexDumps::presetDumpSize))
    {
        if (xml->hasTagName ("PLUGINSETTINGS"))
        {
            pluginInstanceIsActive = xml->getIntAttribute ("pluginInstanceIsActive", pluginInstanceIsActive ? 1 : 0) != 0;

            if (! pluginInstanceIsActive)
                midiRoute->closeOutput();
        }
    }

    if (bytes[0] != 0xF0 || bytes[SysexDumps::presetDumpSize - 1] != 0xF7)
        return;

    if (! currentPreset->fillPresetFromMemory (juce::MemoryBlock (bytes, (size_t) SysexDumps::presetDumpSize)))
        return;

    if (currentPreset->getPresetName().trim().isNotEmpty() && pluginInstanceIsActive)
    {
        loadPreset (*currentPreset, false);
        sendToPanelSound (*currentPreset);
        hasBeenActive = true;
    }

    editorNeedsRefresh = true;
}

//==============================================================================
juce::String PluginAudioProcessor::sysexIdText() const
{
    return InstrumentMessages::twoDigitHex (InstrumentMessages::dataByte (settingsFile->getIntValue ("sysex_id", 0)));
}

int PluginAudioProcessor::receiveChannel() const
{
    return juce::jlimit (1, 16, settingsFile->getIntValue ("midi_channel_in", 0) + 1);
}

void PluginAudioProcessor::createAndSendSysex (const juce::String& text)
{
    sendMidiMessage (InstrumentMessages::fromText (text));
}

void PluginAudioProcessor::sendMidiMessage (const juce::MidiMessage& message)
{
    if (! pluginInstanceIsActive)
        return;

    // A full queue (a whole bank on its way) is emptied here rather than losing the message.
    if (! sendQueue.push (message.getRawData(), message.getRawDataSize()))
    {
        sendQueue.flush();
        sendQueue.push (message.getRawData(), message.getRawDataSize());
    }
}

void PluginAudioProcessor::createCCMidiMessage (int controller, int value)
{
    sendMidiMessage (juce::MidiMessage::controllerEvent (receiveChannel(), controller & 0x7F, value & 0x7F));
}

void PluginAudioProcessor::setSelectedParameter (int msb, int lsb)
{
    nrpnMsb = msb;
    nrpnLsb = lsb;
    createCCMidiMessage (99, msb);
    createCCMidiMessage (98, lsb);
}

void PluginAudioProcessor::sendValueToOnOffMSB (int, float value)
{
    const int rounded = DrelConverters::roundHalfAwayFromZero (value);

    if (sendToHardware && rounded != -1)
    {
        createCCMidiMessage (6, 0);
        createCCMidiMessage (38, rounded);
    }
}

void PluginAudioProcessor::setSelectedparameterAndValue (int msb, int lsb, int dataMsb, int dataLsb)
{
    nrpnMsb = msb;
    nrpnLsb = lsb;

    // The bytes of the parameter-value message, built in place: this runs on the host's
    // audio thread too, where no text may be built.
    const juce::uint8 message[] = { 0xF0, 0x04, 0x0C, 0x37, 0x01,
                                    (juce::uint8) InstrumentMessages::dataByte (msb), (juce::uint8) InstrumentMessages::dataByte (lsb),
                                    (juce::uint8) InstrumentMessages::dataByte (dataMsb), (juce::uint8) InstrumentMessages::dataByte (dataLsb),
                                    0xF7 };

    if (pluginInstanceIsActive)
        sendQueue.push (message, (int) sizeof (message));
}

void PluginAudioProcessor::sendValueTo14BitsMSBLSB (int id, float value01, const juce::ValueTree&)
{
    const int v = DrelConverters::convertFloatTo14bitsInt (value01);
    const auto& row = parametersManager.getRowInfo (id);

    if (sendToHardware && row.nrpnMsb >= 0 && row.nrpnLsb >= 0)
        setSelectedparameterAndValue (row.nrpnMsb, row.nrpnLsb,
                                      DrelConverters::getMSBFrom14bitsInt (v), DrelConverters::getLSBFrom14bitsInt (v));
}

void PluginAudioProcessor::sendValueToSteppedMSB (int id, float value01, const juce::ValueTree&)
{
    if (hostQuirks.logic)
        value01 = (float) ((double) value01 + 0.01);

    const float step = parametersManager.convertFrom01 (id, value01) + 0.00001f;
    const int v = (int) step;
    const auto& row = parametersManager.getRowInfo (id);

    if (sendToHardware && row.nrpnMsb >= 0 && row.nrpnLsb >= 0)
        setSelectedparameterAndValue (row.nrpnMsb, row.nrpnLsb, v > 127 ? v / 128 : 0, v > 127 ? v % 128 : v);
}

void PluginAudioProcessor::sendValueToOnOffMSB (int id, float value01, const juce::ValueTree&)
{
    const auto& row = parametersManager.getRowInfo (id);

    if (sendToHardware && row.nrpnMsb >= 0 && row.nrpnLsb >= 0)
        setSelectedparameterAndValue (row.nrpnMsb, row.nrpnLsb, 0, DrelConverters::roundHalfAwayFromZero (value01));
}

void PluginAudioProcessor::requestGlobal()        { createAndSendSysex (InstrumentMessages::globalsRequest); }
void PluginAudioProcessor::requestAllPresets()    { createAndSendSysex (InstrumentMessages::allPresetsRequest); }
void PluginAudioProcessor::requestMapping()       { createAndSendSysex (InstrumentMessages::mappingRequest); }

void PluginAudioProcessor::requestPanelSound()
{
    createAndSendSysex (InstrumentMessages::fill (InstrumentMessages::panelSoundRequest, { { "[sysex id]", sysexIdText() } }));
}

void PluginAudioProcessor::requestCurrentNrpn()
{
    createAndSendSysex (InstrumentMessages::fill (InstrumentMessages::editedParameterRequest, { { "[sysex id]", sysexIdText() } }));
}

void PluginAudioProcessor::requestNrpnParameter (int msb, int lsb)
{
    createAndSendSysex (InstrumentMessages::fill (InstrumentMessages::parameterRequest,
                                                  { { "aa", InstrumentMessages::plainHex (InstrumentMessages::dataByte (msb)) },
                                                    { "bb", InstrumentMessages::plainHex (InstrumentMessages::dataByte (lsb)) },
                                                    { "[sysex id]", sysexIdText() } }));
}

void PluginAudioProcessor::sendGlobalSysexToHardware (int sysexId, int valueHigh, int valueLow)
{
    createAndSendSysex (InstrumentMessages::fill (InstrumentMessages::globalSetting,
                                                  { { "aa", InstrumentMessages::plainHex (InstrumentMessages::dataByte (sysexId)) },
                                                    { "bb", InstrumentMessages::plainHex (InstrumentMessages::dataByte (valueHigh)) },
                                                    { "cc", InstrumentMessages::plainHex (InstrumentMessages::dataByte (valueLow)) } }));
}

void PluginAudioProcessor::sendCCMappingToHardware()
{
    auto text = InstrumentMessages::fill (InstrumentMessages::mappingHeader, { { "[sysex id]", sysexIdText() } });

    for (int i = 0; i < ccMapping.getNumProperties(); ++i)
    {
        const auto name = ccMapping.getPropertyName (i).toString();
        const int controller = name.getIntValue();

        // A map entry from the settings that is no controller number never reaches the message.
        if (! name.containsOnly ("0123456789") || ! juce::isPositiveAndBelow (controller, 128))
            continue;

        const auto description = ccMapping[ccMapping.getPropertyName (i)].toString();
        const int id = description.isEmpty() ? 0 : parametersManager.getIdForDescription (description);

        if (id >= 0)
            text << " " << InstrumentMessages::twoDigitHex (controller)
                 << " " << InstrumentMessages::twoDigitHex ((id + 1) / 128)
                 << " " << InstrumentMessages::twoDigitHex ((id + 1) % 128);
    }

    createAndSendSysex (text + " F7");
}

void PluginAudioProcessor::sendDumpAsText (const juce::MemoryBlock& dump, size_t expectedSize)
{
    // A dump that is not whole and 7-bit clean would corrupt what the instrument stores.
    if (SysexDumps::isWellFormed (dump.getData(), dump.getSize(), expectedSize))
        createAndSendSysex (InstrumentMessages::asText (dump.getData(), dump.getSize()));
}

void PluginAudioProcessor::sendToPanelSound (SysexReader reader)
{
    if (reader.sysexData.getSize() < (size_t) SysexDumps::headerSize)
        return;

    const auto header = InstrumentMessages::fromText (InstrumentMessages::editBufferHeader);
    reader.sysexData.copyFrom (header.getRawData(), 0, (size_t) header.getRawDataSize());
    sendDumpAsText (reader.sysexData, SysexDumps::presetDumpSize);
}

void PluginAudioProcessor::sendActiveSequenceToHardware()
{
    currentPreset->PackSequence (&currentPreset->packedPreset);
    sendDumpAsText (currentPreset->createMemoryFromPackedSequence(), SysexDumps::sequenceDumpSize);
}

void PluginAudioProcessor::cancellGet()
{
    createAndSendSysex (InstrumentMessages::cancelTransfer);
}

//==============================================================================
namespace
{
    constexpr int bankNumId = 174, bankOnId = 173;

    bool hasZeroGuard (int id)
    {
        return id == 8 || id == 39 || id == 64 || id == 78 || id == 82;
    }

    bool isSevenBitClean (const juce::uint8* bytes, int size)
    {
        for (int i = 1; i + 1 < size; ++i)
            if (bytes[i] >= 0x80)
                return false;

        return true;
    }
}

void PluginAudioProcessor::midiArrived (MidiRoute::Input input, const juce::MidiMessage& message)
{
    if (! pluginInstanceIsActive)
        return;

    // The keyboard controller plays the instrument directly; nothing of it reaches the model.
    if (input == MidiRoute::Input::keyboardController)
    {
        sendMidiMessage (message);
        return;
    }

    incomingQueue.push (input, message);
}

void PluginAudioProcessor::partialSysexArrived (MidiRoute::Input, const juce::uint8*, int size, double)
{
    sysexBytesReceived = size;
}

void PluginAudioProcessor::handleIncomingMidiMessage (MidiRoute::Input input, const juce::MidiMessage& message)
{
    if (! pluginInstanceIsActive)
        return;

    if (input == MidiRoute::Input::keyboardController)
    {
        sendMidiMessage (message);
        return;
    }

    const bool lightsTheLed = message.isController() || message.isPitchWheel()
                           || (message.isNoteOn() && message.getVelocity() > 0);

    if (lightsTheLed && editor != nullptr)
        editor->midiLed->triggerLed();

    if (message.isSysEx())
        handleSysexReply (message);
    else if (message.isProgramChange())
        handleProgramChange (message.getProgramChangeNumber());
    else if (message.isController())
        handleController (message.getControllerNumber(), message.getControllerValue());
    else if (message.isPitchWheel() && editor != nullptr)
    {
        pitchWheelValue = message.getPitchWheelValue();
        editorNeedsRefresh = true;
    }
}

void PluginAudioProcessor::handleProgramChange (int program)
{
    currentPresetNumber = program + bankSelectMsb * 16384 + bankSelectLsb * 128;

    if (editor != nullptr && librarian != nullptr)
    {
        librarian->setRowActive (currentPresetNumber, -1);
        librarian->hardwareBank->loadHardwarePreset (currentPresetNumber);
    }
}

void PluginAudioProcessor::handleController (int controller, int value)
{
    switch (controller)
    {
        case 99:
            nrpnMsb = value;
            dataEntryMsb = dataEntryLsb = 0;
            break;

        case 98:
            nrpnLsb = value;

            if (const int id = parametersManager.getIdForNrpn (nrpnMsb, nrpnLsb); id >= 0)
                nrpnParameterId = id;

            dataEntryMsb = dataEntryLsb = 0;
            break;

        case 6:
        case 38:
            if (nrpnParameterId != 0)
                applyDataEntry (nrpnParameterId, controller, value);
            break;

        case 0:   bankSelectMsb = value; break;
        case 32:  bankSelectLsb = value; break;

        default:
        {
            const auto description = ccMapping[juce::Identifier (juce::String (controller))].toString();

            if (const int id = description.isEmpty() ? -1 : parametersManager.getIdForDescription (description); id >= 0)
                applyMappedValue (id, controller, value);

            break;
        }
    }
}

void PluginAudioProcessor::applyDataEntry (int id, int controller, int value)
{
    const bool continuous = parametersManager.getRowInfo (id).type == ParametersManager::Type::continuous;

    if (controller == 6 && continuous)
        dataEntryMsb = value;
    else if (controller == 6 || continuous)
        applyMappedValue (id, controller, value);
    else
        applyDirectStep (id, value);
}

void PluginAudioProcessor::applyDirectStep (int id, int value)
{
    const int current = (int) parametersManager.getValue (id);

    if (hasZeroGuard (id) && value == 0 && current >= 2)
        return;

    const auto& row = parametersManager.getRowInfo (id);
    applyFromInstrument (id, ParametersManager::convertTo01 (id, (float) value, row.min, row.max));

    if (id == bankNumId)
    {
        currentPresetNumber = -1;
        setParameter (bankOnId, 0.0f);
    }
}

void PluginAudioProcessor::applyMappedValue (int id, int controller, int value)
{
    const auto& row = parametersManager.getRowInfo (id);
    float value01;

    if (row.midiStepSize != 0.0f)
    {
        const int current = (int) parametersManager.getValue (id);

        if (hasZeroGuard (id) && value == 0 && (float) current * row.midiStepSize > row.midiStepSize)
            return;

        value01 = parametersManager.convertTo01 (id, (float) value / row.midiStepSize);
    }
    else if (controller == 38)
    {
        dataEntryLsb = value;
        value01 = (float) (dataEntryMsb * 128 + dataEntryLsb) / 16383.0f;
    }
    else
    {
        value01 = (float) value / 127.0f;
    }

    applyFromInstrument (id, value01);
}

void PluginAudioProcessor::applyFromInstrument (int id, float value01)
{
    if (variant != Variant::standalone)
        automationTimers->startAutomation (id);

    if (hostQuirks.abletonLive)
        abletonLoopFixer->flagHasJustBeenChanged (id);

    // A value the instrument reports is never sent back to it.
    applyParameterNotifyingHost (id, value01, false);
}

//==============================================================================
void PluginAudioProcessor::handleSysexReply (const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    const int size = message.getRawDataSize();

    if (size < 5 || bytes[1] != 0x04 || bytes[2] != 0x0C || ! isSevenBitClean (bytes, size))
        return;

    const int kind = bytes[3];

    const bool isDump = (kind == 0x04 || kind == 0x02) && size == SysexDumps::presetDumpSize;

    if (isDump || kind == 0x07 || kind == 0x23 || kind == 0x18 || kind == 0x08 || kind == 0x32)
        hardwareAnswered = true;

    switch (kind)
    {
        case 0x04:
            if (size == SysexDumps::presetDumpSize)
                handlePanelSound (message);
            break;

        case 0x07:  handleGlobals (message); break;
        case 0x23:  handleSingleSetting (bytes, size); break;
        case 0x18:  handleControlChangeMap (bytes, size); break;
        case 0x08:  handleSequence (message); break;

        case 0x32:
            if (size >= 7)
            {
                nrpnMsb = bytes[4];
                nrpnLsb = bytes[5];

                if (const int id = parametersManager.getIdForNrpn (nrpnMsb, nrpnLsb); id >= 0)
                    nrpnParameterId = id;
            }
            break;

        case 0x36:
            if (size >= 7)
            {
                currentPresetNumber = bytes[4] * 128 + bytes[5];

                if (librarian != nullptr && followHardwarePresets)
                    librarian->hardwareBank->loadHardwarePreset (currentPresetNumber);
            }
            break;

        case 0x02:
            if (size == SysexDumps::presetDumpSize)
                handleBankSlot (message);
            break;

        default:
            break;
    }
}

void PluginAudioProcessor::handlePanelSound (const juce::MidiMessage& message)
{
    SysexReader reader;

    if (! reader.fillPresetFromSysex (message))
        return;

    loadPreset (reader, false);

    if (librarian != nullptr)
        librarian->selectorDirty = true;

    settingsFile->setValue ("HardwareIsConnected", true);
    settingsFile->saveIfNeeded();
}

juce::File PluginAudioProcessor::slotFile (int slot) const
{
    return librarian->hardwareBank->bankFolder.getChildFile (juce::String (slot).paddedLeft ('0', 3) + ".syx");
}

void PluginAudioProcessor::handleBankSlot (const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    const int slot = bytes[5] * 128 + bytes[6];
    SysexReader reader;

    // The slot number names a file: only the instrument's 256 slots are accepted.
    if (librarian == nullptr || ! juce::isPositiveAndBelow (slot, 256) || ! reader.fillPresetFromSysex (message))
        return;

    auto& bank = *librarian->hardwareBank;
    const auto file = slotFile (slot);

    if (file.existsAsFile())
    {
        for (auto* slotReader : bank.slotReaders)
            if (slotReader->getFile() == file && slotReader->getPresetName() != reader.getPresetName() && ! librarian->bankWritten)
                librarian->postCommandMessage (205);

        reader.writePresetToFile (file);
    }
    else
    {
        if (bank.slotFiles.isEmpty())
            for (int n = 0; n < 256; ++n)
                bank.slotFiles.add (slotFile (n));

        AtomicFile::write (file, message.getRawData(), (size_t) message.getRawDataSize());
    }

    if (! followHardwarePresets)
        return;

    librarian->postCommandMessage (PanelLibrarian::transferEndedCommand);
    loadPreset (file, false);
    librarian->selectorDirty = true;
    currentPresetNumber = slot;
    librarian->setRowActive (slot, -1);
    editorNeedsRefresh = true;
}

void PluginAudioProcessor::recordInvalidSysex (int size)
{
    settingsFile->setValue ("FirmwareVersion", "Invalid sysex: " + juce::String (size));
    settingsFile->setValue ("HardwareIsConnected", true);
    settingsFile->saveIfNeeded();
    refreshEditorPagesSoon (10);
}

void PluginAudioProcessor::handleGlobals (const juce::MidiMessage& message)
{
    if (message.getRawDataSize() != SysexDumps::globalsDumpSize)
    {
        recordInvalidSysex (message.getRawDataSize());
        return;
    }

    SysexReader reader;

    if (! reader.fillGlobalsFromSysex (message))
        return;

    for (const auto& row : globalSettingsTree)
    {
        const auto structureId = row["StructureID"].toString();

        if (row["Disabled"].toString().isEmpty() && structureId.isNotEmpty()
            && juce::isPositiveAndBelow (structureId.getIntValue(), SysexReader::numGlobalWords))
            settingsFile->setValue (row.getType().toString(), (int) reader.globals[structureId.getIntValue()]);
    }

    settingsFile->setValue ("FirmwareVersion", juce::String (reader.globals[47]) + "." + juce::String (reader.globals[48])
                                                   + "." + juce::String (reader.globals[49]));
    settingsFile->setValue ("HardwareIsConnected", true);

    const int lastPreset = reader.globals[2];
    currentPresetNumber = lastPreset;
    parametersManager.setValue (bankNumId, (float) (lastPreset / 16));

    if (librarian != nullptr && juce::isPositiveAndBelow (lastPreset, 256))
    {
        librarian->hardwareBank->currentRow = lastPreset;

        if (settingsFile->getValue ("PresetSelectorFolder") == librarian->hardwareBank->bankFolder.getFullPathName())
            librarian->currentFile = slotFile (lastPreset);

        librarian->setRowActive (lastPreset, -1);
    }
    requestNrpnParameter (6, 32);
    settingsFile->saveIfNeeded();
    refreshEditorPagesSoon (60);
}

void PluginAudioProcessor::handleSingleSetting (const juce::uint8* bytes, int size)
{
    if (size != 9)
    {
        recordInvalidSysex (size);
        return;
    }

    const auto sysexId = juce::String (bytes[4]);
    const int value = bytes[5] * 128 + bytes[6];

    for (const auto& row : globalSettingsTree)
    {
        if (row["SysexID"].toString() != sysexId)
            continue;

        if (row["Disabled"].toString().isEmpty() && row["StructureID"].toString().isNotEmpty())
        {
            const auto name = row.getType().toString();
            settingsFile->setValue (name, value);

            const char* const externalInputs[] = { "ext_pitch_map", "ext_vol_map", "ext_gate_map", "ext_gate_invert" };

            for (int i = 0; i < 4; ++i)
                if (name == externalInputs[i])
                    currentPreset->preset[179 + i] = (juce::uint16) value;
        }

        break;
    }

    settingsFile->saveIfNeeded();
    refreshEditorPagesSoon (60);
}

void PluginAudioProcessor::handleControlChangeMap (const juce::uint8* bytes, int size)
{
    ccMapping.removeAllProperties (nullptr);

    for (int i = 16; i + 2 < size - 1; i += 3)
    {
        const int controller = bytes[i];

        if (controller == 120 || controller == 121 || controller == 123)
            continue;

        const int id = bytes[i + 1] * 128 + bytes[i + 2] - 1;
        ccMapping.setProperty (juce::Identifier (juce::String (controller)),
                               id > 0 ? parametersManager.getParameterName (id) : juce::String(), nullptr);
    }

    if (auto xml = ccMapping.createXml())
        settingsFile->setValue ("CCMAPPING", xml.get());

    settingsFile->saveIfNeeded();
    refreshEditorPagesSoon (10);
}

void PluginAudioProcessor::handleSequence (const juce::MidiMessage& message)
{
    SysexReader reader;

    if (! reader.fillPackedSequenceFromSysex (message))
        return;

    currentPreset->sequence = reader.sequence;
    applyParameterNotifyingHost (sequenceFirstStepId,
                                 parametersManager.convertTo01 (sequenceFirstStepId, reader.sequence.firstStep), false);
    applyParameterNotifyingHost (sequenceLastStepId,
                                 parametersManager.convertTo01 (sequenceLastStepId, reader.sequence.lastStep), false);
    lastReceivedSequence = reader.sequence;
    postToEditor (PluginAudioProcessorEditor::refreshSequencer);
}
