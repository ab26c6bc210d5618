#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <memory>
#include <unordered_map>
#include "MidiRoute.h"
#include "ParametersManager.h"

class PluginAudioProcessorEditor;
class PanelLibrarian;

/** Live processors in this process, the source of instance numbers, and the number of
    the instance that talks to the instrument (-1: none). Touched on the message thread only. */
extern int howMuchInstances;
extern int instancesCounter;
extern int activeInstanceID;

/** The hub of one plug-in instance: the parameter tables and values, the settings file and
    data folder, the MIDI route to the instrument and the flags the pages co-ordinate through. */
class PluginAudioProcessor : public juce::AudioProcessor,
                             public juce::MultiTimer,
                             public juce::ChangeBroadcaster,
                             private MidiRoute::Listener
{
public:
    /** effect passes audio through; instrument has no audio input; standalone is the
        program of its own, with its own settings file and no instance counting. */
    enum class Variant { effect, instrument, standalone };

    explicit PluginAudioProcessor (Variant variant = Variant::effect,
                                   std::unique_ptr<MidiRoute> route = nullptr);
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
    bool hasEditor() const override                { return false; }
    juce::AudioProcessorEditor* createEditor() override   { return nullptr; }

    int getNumPrograms() override                  { return 1; }
    int getCurrentProgram() override               { return currentProgram; }
    void setCurrentProgram (int index) override    { currentProgram = index; }
    const juce::String getProgramName (int) override   { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    void timerCallback (int timerId) override;

    //==============================================================================
    static juce::ValueTree createValueTreeFromCsvBinary (const void* data, int size);
    int getParameterIDFromName (const juce::String& name) const;

    /** Writes a file from embedded bytes, through a temporary file; the result is ignored. */
    static void createFileAndFillFromMemory (const juce::String& path, const char* data, size_t size);

    /** Refills the port name lists, numbering repeated names. */
    void rescanMidiPorts();
    bool openMidiIn (const juce::String& portName, bool syncLibrarian, int whichInput);
    bool openMidiOut (const juce::String& portName, bool syncLibrarian);

    /** Numbers repeated names: A, A, A becomes A, A 2, A 3. */
    static juce::StringArray numberRepeatedNames (juce::StringArray names);

    MidiRoute& getMidiRoute() noexcept   { return *midiRoute; }
    Variant getVariant() const noexcept  { return variant; }

    //==============================================================================
    const Variant variant;
    PluginAudioProcessorEditor* editor = nullptr;
    const int instanceNumber;
    std::unique_ptr<juce::PropertiesFile> settingsFile;
    PanelLibrarian* librarian = nullptr;
    ParametersManager parametersManager;
    int currentProgram = 0;
    juce::ValueTree ccMapping { "CCMAPPING" };
    juce::ValueTree cvSpecialValues { "CVSpecialValues" };
    juce::MidiMessageCollector midiCollector;
    juce::StringArray midiInputNames, midiOutputNames;
    std::atomic<bool> sendToHardware { false };
    std::atomic<bool> hasBeenActive { false };
    std::atomic<bool> pluginInstanceIsActive { true };
    std::atomic<bool> followHardwarePresets { true };
    std::atomic<bool> editorNeedsRefresh { false };
    std::atomic<bool> hardwareAnswered { false };
    std::unordered_map<juce::String, int> parameterIdByName;
    juce::File dataFolder, presetsLibraryFolder, categoriesFile, presetSelectorFolder;
    juce::ValueTree globalSettingsTree;
    int bankSelectMsb = 0, bankSelectLsb = 0;
    std::atomic<int> currentPresetNumber { -1 };
    int nrpnMsb = 0, nrpnLsb = 0, dataEntryMsb = 0, dataEntryLsb = 0, nrpnParameterId = 0;
    std::atomic<juce::int64> sysexBytesReceived { 0 };
    std::atomic<int> pitchWheelValue { 8192 };
    juce::PluginHostType hostType;
    juce::ValueTree programBank;

    static constexpr int portWatchTimer = 4;

private:
    void midiArrived (MidiRoute::Input, const juce::MidiMessage&) override {}
    void partialSysexArrived (MidiRoute::Input, const juce::uint8*, int, double) override {}

    static BusesProperties busesFor (Variant);
    bool isProTools() const;
    bool isScannerHost() const;
    void prepareDataFolder();
    void loadControlChangeMap();
    void fillParameterNameMap();
    void openPortsAtStart();
    bool storeOpenedPort (const char* key, const juce::String& portName);

    std::unique_ptr<MidiRoute> midiRoute;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessor)
};
