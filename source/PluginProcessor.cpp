/*
 * Sets up one plug-in or standalone instance: its data folder, settings, parameter tables and MIDI
 * ports. The constructor's order matters, since settings need the folder, ports need the
 * remembered names in the settings, and incoming MIDI needs the tables. Ports are opened by name
 * through lists taken by rescanMidiPorts, and a successful choice is saved for the next start. The
 * audio callbacks make no sound; they only hand the host the MIDI gathered in midiCollector.
 */
#include "PluginProcessor.h"
#include "AtomicFile.h"
#include "BinaryData.h"
#include "CsvTableParser.h"
#include "CvDestinationLabels.h"
#include "DataFolder.h"
#include "DataFolderSetup.h"
#include "JuceMidiRoute.h"

// Shared by all instances in the process: the plug-in instances alive now, the number created so
// far, which never goes down, and the active instance's number, or -1 for none.
int howMuchInstances = 0;
int instancesCounter = 0;
int activeInstanceID = -1;

namespace
{
    DataFolderSetup::EmbeddedFile embedded (const char* resourceName)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (resourceName, size);
        // Points at data built into the binary, so there is nothing to free.
        return { data, (size_t) size };
    }

    // The names the instrument's USB ports carry, in the order they are tried.
    const char* const instrumentPortNames[] = { "Drel Qln 52", "Drel Quillatern 52", "Drel Quillatern 52 CV",
                                                "Quillatern 52", "Quillatern 52 CV" };

    juce::String lastInstrumentPort (const juce::StringArray& names)
    {
        // The last matching port in the list wins, whichever pattern it matches: "Drel Qln 52"
        // followed by "Quillatern 52 CV" gives the latter. Empty when none matches.
        juce::String found;

        for (const auto& name : names)
            for (auto* pattern : instrumentPortNames)
                if (name.contains (pattern))
                    found = name;

        return found;
    }
}

PluginAudioProcessor::BusesProperties PluginAudioProcessor::busesFor (Variant variant)
{
    auto buses = BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);

    // The instrument variant has an output bus only.
    if (variant != Variant::instrument)
        buses = buses.withInput ("Input", juce::AudioChannelSet::stereo(), true);

    return buses;
}

PluginAudioProcessor::PluginAudioProcessor (Variant v, std::unique_ptr<MidiRoute> route)
    : AudioProcessor (busesFor (v)),
      variant (v),
      instanceNumber (v == Variant::standalone ? 1 : instancesCounter + 1),
      parametersManager (BinaryData::ParameterTable_csv, BinaryData::ParameterTable_csvSize),
      midiRoute (route != nullptr ? std::move (route) : std::make_unique<JuceMidiRoute>())
{
    // The instance number was taken before this count: the first plug-in gets 1 and the second 2.
    // The standalone variant is always 1 and is not counted.
    if (variant != Variant::standalone)
    {
        ++howMuchInstances;
        ++instancesCounter;
    }

    prepareDataFolder();
    programBank = parametersManager.getProgramBankTree();

    const auto settingsName = variant == Variant::standalone ? DataFolder::standaloneSettingsName
                                                             : DataFolder::pluginSettingsName;
    // Missing settings files are written before one is opened, and the editor's defaults are
    // applied to the opened settings.
    DataFolderSetup::writeMissingSettingsFiles (dataFolder, embedded ("DefaultSettings_xml"));
    settingsFile = DataFolderSetup::openSettings (dataFolder, settingsName);
    DataFolderSetup::applyEditorDefaults (*settingsFile, dataFolder);

    globalSettingsTree = createValueTreeFromCsvBinary (BinaryData::GlobalSettingsTable_csv,
                                                       BinaryData::GlobalSettingsTable_csvSize);

    if (DataFolderSetup::factoryPresetsNeedUnpacking (presetsLibraryFolder.getChildFile ("Drel Virid")))
        DataFolderSetup::unpackFactoryPresets (embedded ("FactoryPresets_zip"), presetsLibraryFolder);

    // Everything that incoming MIDI can reach exists before the first port opens.
    loadControlChangeMap();
    cvSpecialValues = CvDestinationLabels::create();
    fillParameterNameMap();
    midiRoute->setListener (this);

    // The names come first: opening a port looks up its index in these lists.
    rescanMidiPorts();
    openPortsAtStart();

    sendToHardware = true;
}

PluginAudioProcessor::~PluginAudioProcessor()
{
    if (variant != Variant::standalone)
        --howMuchInstances;

    // Gives up the active role only if this instance holds it, so closing another instance leaves
    // the active one alone.
    if (activeInstanceID == instanceNumber)
        activeInstanceID = -1;

    // No callback may reach the processor once its members start to go.
    midiRoute->setListener (nullptr);
    midiRoute->closeInput (MidiRoute::Input::instrument);
    midiRoute->closeInput (MidiRoute::Input::keyboardController);

    settingsFile->setValue ("HardwareIsConnected", false);
    // Saved explicitly, so the cleared connection flag reaches the disk before the processor is
    // gone.
    settingsFile->saveIfNeeded();

    stopTimer (portWatchTimer);
    midiRoute->closeOutput();
}

//==============================================================================
void PluginAudioProcessor::prepareDataFolder()
{
    dataFolder = DataFolder::get();
    DataFolderSetup::createFolders (dataFolder, embedded ("PresetCategories_xml"));
    presetsLibraryFolder = dataFolder.getChildFile ("Presets Library");
    categoriesFile = dataFolder.getChildFile ("PresetCategories.xml");
}

void PluginAudioProcessor::loadControlChangeMap()
{
    // A missing or unreadable stored mapping leaves ccMapping as it was.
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
    // An empty name maps to -1, the same answer getParameterIDFromName gives for an unknown one.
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
bool PluginAudioProcessor::isProTools() const
{
    return juce::String (hostType.getHostDescription()) == "ProTools";
}

bool PluginAudioProcessor::isScannerHost() const
{
    // Matches anywhere in the host's full path, folder names included.
    return juce::File::getSpecialLocation (juce::File::hostApplicationPath)
               .getFullPathName().contains ("vst2xscanner");
}

juce::StringArray PluginAudioProcessor::numberRepeatedNames (juce::StringArray names)
{
    for (int i = 0; i < names.size(); ++i)
    {
        const auto name = names[i];
        int number = 2;

        for (int j = i + 1; j < names.size(); ++j)
            if (names[j] == name)
                names.set (j, name + " " + juce::String (number++));
    }

    return names;
}

void PluginAudioProcessor::rescanMidiPorts()
{
    // While a plug-in scanner is the host, the ports are not queried and both lists stay empty.
    if (isScannerHost())
        return;

    // Numbering keeps the order, so a name's index here is also the port's index in the route, as
    // long as the devices have not changed since this scan.
    midiInputNames = numberRepeatedNames (midiRoute->getInputNames());
    midiOutputNames = numberRepeatedNames (midiRoute->getOutputNames());
}

bool PluginAudioProcessor::storeOpenedPort (const char* key, const juce::String& portName)
{
    settingsFile->setValue (key, portName);
    settingsFile->saveIfNeeded();
    // Constant, so that the open methods can return this call as their own success.
    return true;
}

bool PluginAudioProcessor::openMidiIn (const juce::String& portName, bool, int whichInput)
{
    if (! pluginInstanceIsActive || (whichInput != 1 && whichInput != 2))
        return false;

    const auto input = whichInput == 1 ? MidiRoute::Input::instrument : MidiRoute::Input::keyboardController;
    // The old port is closed before the new one is tried, so a failed open leaves this input
    // closed.
    midiRoute->closeInput (input);

    if (portName == "None")
    {
        storeOpenedPort ("KbControllerInput", "None");
        // The choice is remembered, but the result is false because no port is open.
        return false;
    }

    // A name missing from the list becomes index -1 and is passed to the route like that.
    if (! midiRoute->openInput (input, midiInputNames.indexOf (portName)))
        return false;

    return storeOpenedPort (whichInput == 1 ? "DefaultMidiInput" : "KbControllerInput", portName);
}

bool PluginAudioProcessor::openMidiOut (const juce::String& portName, bool)
{
    if (! pluginInstanceIsActive || ! midiRoute->openOutput (midiOutputNames.indexOf (portName)))
        return false;

    return storeOpenedPort ("DefaultMidiOutput", portName);
}

void PluginAudioProcessor::openPortsAtStart()
{
    // Both are read before any port opens, because a successful open overwrites these settings,
    // and the search below must know what was remembered at the start.
    const auto rememberedInput = settingsFile->getValue ("DefaultMidiInput");
    const auto rememberedOutput = settingsFile->getValue ("DefaultMidiOutput");

    // In Pro Tools no input is opened here, only the output.
    if (rememberedInput.isNotEmpty() && ! isProTools())
        openMidiIn (rememberedInput, true, 1);

    if (rememberedOutput.isNotEmpty())
        openMidiOut (rememberedOutput, true);

    // The search runs only when neither port is remembered; if just one is, the other stays
    // closed.
    if (rememberedInput.isEmpty() && rememberedOutput.isEmpty())
    {
        const auto foundInput = lastInstrumentPort (midiInputNames);
        const auto foundOutput = lastInstrumentPort (midiOutputNames);

        // Both directions must be found, so an instrument seen only as an input or only as an
        // output opens nothing.
        if (foundInput.isNotEmpty() && foundOutput.isNotEmpty())
        {
            if (! isProTools())
                openMidiIn (foundInput, true, 1);

            openMidiOut (foundOutput, true);
        }
    }

    const auto keyboardInput = settingsFile->getValue ("KbControllerInput");

    // The instrument's input is read again, since the search above may just have stored one. The
    // comparison keeps one port from being opened for both inputs.
    if (keyboardInput.isNotEmpty() && keyboardInput != settingsFile->getValue ("DefaultMidiInput") && ! isProTools())
        openMidiIn (keyboardInput, true, 2);
}

//==============================================================================
const juce::String PluginAudioProcessor::getName() const
{
    return variant == Variant::instrument ? "Quillatern 52 Editor-VI" : "Quillatern 52 Editor";
}

void PluginAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // The collector turns arrival times into sample positions, so it needs the sample rate before
    // the first block.
    midiCollector.reset (sampleRate);
}

void PluginAudioProcessor::releaseResources() {}

void PluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The instrument variant outputs silence, while the other variants let the host's audio
    // through unchanged.
    if (variant == Variant::instrument)
        buffer.clear();

    // The host's own MIDI is dropped, so what leaves this block is only what the collector held
    // for its span of samples.
    midi.clear();
    midiCollector.removeNextBlockOfMessages (midi, buffer.getNumSamples());
}

void PluginAudioProcessor::timerCallback (int) {}
