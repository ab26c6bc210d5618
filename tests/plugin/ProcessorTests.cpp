#include "ProcessorFixture.h"
#include "DataFolderSetup.h"
#include <set>
#include <thread>

using Input = MidiRoute::Input;

namespace
{
    /** Hears what the processor tells a librarian; only the port news is of interest here. */
    struct LibrarianEar : ProcessorLibrarianListener
    {
        juce::File getBankFolder() const override                  { return {}; }
        void lightBankRow (int) override                           {}
        void loadHardwarePreset (int) override                     {}
        void setCurrentFile (const juce::File&) override           {}
        void presetSelectorOutdated() override                     {}
        void slotArriving (const juce::File&, const juce::String&) override {}
        void slotWritten (int) override                            {}
        void instrumentPortOpened() override                       { ++portsOpened; }
        void instrumentMessageArrived (const juce::MidiMessage&) override {}
        void transferWasCancelled() override                       {}
        int portsOpened = 0;
    };

    /** Collects the warnings an editor would show. */
    struct EditorEar : ProcessorEditorListener
    {
        void instrumentActivity() override {}
        void refreshPagesSoon (int) override {}
        void sequenceReceived() override {}
        void portsChanged() override {}
        void showPortWarning (const juce::String& title, const juce::String& text) override   { warnings.add (title + ": " + text); }
        juce::StringArray warnings;
    };
}

TEST_F (ProcessorTest, RunsWithTheRealPortRouteWhereThereAreNoMidiDevices)
{
    PluginAudioProcessor processor;

    EXPECT_TRUE (processor.sendToHardware) << "construction gets to its end";
    EXPECT_EQ (processor.globalSettingsTree.getNumChildren(), 59);
    EXPECT_FALSE (processor.getMidiRoute().isOutputOpen());
}

TEST_F (ProcessorTest, VariantsDifferInTheirAudioInput)
{
    auto effect = build();
    auto instrument = build ({}, {}, PluginAudioProcessor::Variant::instrument);

    EXPECT_EQ (effect.processor->getBusCount (true), 1);
    EXPECT_EQ (instrument.processor->getBusCount (true), 0);
    EXPECT_EQ (instrument.processor->getBusCount (false), 1);
    EXPECT_EQ (instrument.processor->getName(), "Quillatern 52 Editor-VI");
    EXPECT_EQ (effect.processor->getName(), "Quillatern 52 Editor");
}

TEST_F (ProcessorTest, CountsInstancesAndNeverReusesNumbers)
{
    const int liveBefore = howMuchInstances;
    const int first = instancesCounter + 1;

    auto a = build();
    auto b = build();
    EXPECT_EQ (a.processor->instanceNumber, first);
    EXPECT_EQ (b.processor->instanceNumber, first + 1);
    EXPECT_EQ (howMuchInstances, liveBefore + 2);

    activeInstanceID = b.processor->instanceNumber;
    a.processor.reset();
    EXPECT_EQ (activeInstanceID.load(), first + 1) << "destroying an inactive instance keeps the active one";
    b.processor.reset();
    EXPECT_EQ (activeInstanceID.load(), -1);
    EXPECT_EQ (howMuchInstances, liveBefore);

    auto c = build();
    EXPECT_EQ (c.processor->instanceNumber, first + 2);

    const int counterBefore = instancesCounter;
    auto standalone = build ({}, {}, PluginAudioProcessor::Variant::standalone);
    EXPECT_EQ (instancesCounter, counterBefore);
    EXPECT_EQ (howMuchInstances, liveBefore + 1);
}

TEST_F (ProcessorTest, LooksParametersUpByName)
{
    auto built = build();
    auto& p = *built.processor;

    EXPECT_EQ (p.getParameterIDFromName ("p_Filter_Cutoff"), 98);
    EXPECT_EQ (p.getParameterIDFromName ("p_Pitch_Wheel"), 0);
    EXPECT_EQ (p.getParameterIDFromName ("PanelOn"), 175);
    EXPECT_EQ (p.getParameterIDFromName (""), -1);
    EXPECT_EQ (p.getParameterIDFromName ("Filter Cutoff"), -1);
    EXPECT_EQ (p.getParameterIDFromName ("p_filter_cutoff"), -1);
    EXPECT_EQ (p.getParameterIDFromName ("p_Nothing"), -1);
    EXPECT_EQ (p.parameterIdByName.size(), 177u);
}

TEST_F (ProcessorTest, KnowsEveryCvDestinationLabel)
{
    auto built = build();
    const auto& labels = built.processor->cvSpecialValues;

    ASSERT_EQ (labels.getNumProperties(), 97);

    std::set<juce::String> distinct;

    for (int i = 0; i < labels.getNumProperties(); ++i)
    {
        const auto label = labels[labels.getPropertyName (i)].toString();
        EXPECT_EQ (label.length(), 8) << label;
        distinct.insert (label);
    }

    EXPECT_EQ (distinct.size(), 97u);
    EXPECT_EQ (labels["4"].toString(), "ARP SYNC");
    EXPECT_EQ (labels["252"].toString(), "SUST PED");
    EXPECT_EQ (labels["0"].toString(), " Default");
}

TEST_F (ProcessorTest, NumbersRepeatedPortNames)
{
    struct Case { juce::StringArray in, out; };

    const Case cases[] =
    {
        { { "A", "A" }, { "A", "A 2" } },
        { { "A", "B", "A" }, { "A", "B", "A 2" } },
        { { "A", "A", "A" }, { "A", "A 2", "A 3" } },
        { { "USB MIDI", "Synth", "USB MIDI", "USB MIDI" }, { "USB MIDI", "Synth", "USB MIDI 2", "USB MIDI 3" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PluginAudioProcessor::numberRepeatedNames (c.in), c.out) << c.in.joinIntoString (",");

    auto built = build ({ "X", "X" }, { "Y" });
    EXPECT_EQ (built.processor->midiInputNames, juce::StringArray ({ "X", "X 2" }));
    EXPECT_EQ (built.processor->midiOutputNames, juce::StringArray ({ "Y" }));
}

TEST_F (ProcessorTest, OpensTheRememberedOrFoundPortsAtStart)
{
    struct Case
    {
        const char* description;
        std::vector<std::pair<const char*, const char*>> remembered;
        juce::StringArray inputs, outputs;
        int input, keyboard, output;
    };

    const Case cases[] =
    {
        { "remembered input only: no search", { { "DefaultMidiInput", "Other" } },
          { "Quillatern 52", "Other" }, { "Quillatern 52" }, 1, -1, -1 },
        { "nothing remembered: the last matching input and the matching output", {},
          { "Quillatern 52 A", "Keys", "Drel Quillatern 52 CV" }, { "Foo", "Quillatern 52" }, 2, -1, 1 },
        { "nothing remembered, no matching output: nothing opens", {},
          { "Quillatern 52" }, { "Foo" }, -1, -1, -1 },
        { "keyboard controller beside the instrument",
          { { "DefaultMidiInput", "Synth" }, { "DefaultMidiOutput", "Synth" }, { "KbControllerInput", "Keys" } },
          { "Synth", "Keys" }, { "Synth" }, 0, 1, 0 },
        { "keyboard controller equal to the instrument input is not opened",
          { { "DefaultMidiInput", "Synth" }, { "KbControllerInput", "Synth" } },
          { "Synth" }, {}, 0, -1, -1 },
        { "a remembered port that is gone opens nothing",
          { { "DefaultMidiOutput", "Gone" } }, { "Synth" }, { "Synth" }, -1, -1, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        TemporaryHome caseHome;
        auto settings = DataFolderSetup::openSettings (DataFolder::get(), DataFolder::pluginSettingsName);

        for (const auto& [key, value] : c.remembered)
            settings->setValue (key, value);

        settings->saveIfNeeded();
        settings.reset();

        auto built = build (c.inputs, c.outputs);
        EXPECT_EQ (built.route->openInputIndex (Input::instrument), c.input);
        EXPECT_EQ (built.route->openInputIndex (Input::keyboardController), c.keyboard);
        EXPECT_EQ (built.route->openOutputIndex(), c.output);
    }
}

TEST_F (ProcessorTest, RemembersPortsItOpensAndHandlesNone)
{
    auto built = build ({ "Synth", "Keys" }, { "Synth" });
    auto& p = *built.processor;

    EXPECT_TRUE (p.openMidiIn ("Keys", true, 2));
    EXPECT_EQ (p.settingsFile->getValue ("KbControllerInput"), "Keys");
    EXPECT_FALSE (p.openMidiIn ("None", true, 2));
    EXPECT_FALSE (built.route->isInputOpen (Input::keyboardController));
    EXPECT_EQ (p.settingsFile->getValue ("KbControllerInput"), "None");

    EXPECT_TRUE (p.openMidiOut ("Synth", true));
    EXPECT_EQ (p.settingsFile->getValue ("DefaultMidiOutput"), "Synth");
    EXPECT_FALSE (p.openMidiOut ("Missing", true));
    EXPECT_FALSE (p.openMidiIn ("Synth", true, 3));

    p.pluginInstanceIsActive = false;
    EXPECT_FALSE (p.openMidiIn ("Synth", true, 1));
    EXPECT_EQ (p.settingsFile->getValue ("DefaultMidiInput"), "");
}

TEST_F (ProcessorTest, SendsAreSerialisedAcrossThreads)
{
    auto built = build ({}, { "Synth" });
    ASSERT_TRUE (built.processor->openMidiOut ("Synth", true));

    std::vector<std::thread> senders;

    for (int t = 0; t < 4; ++t)
        senders.emplace_back ([&built, t]
        {
            for (int i = 0; i < 250; ++i)
                built.route->send (juce::MidiMessage::controllerEvent (t + 1, 7, i % 128));
        });

    for (auto& s : senders)
        s.join();

    EXPECT_EQ (built.route->sent.size(), 1000u);
}

TEST_F (ProcessorTest, OpeningAPortByChoiceTellsTheLibrarian)
{
    auto built = build ({ "Quillatern 52", "Other" }, { "Quillatern 52", "Other" });
    auto& p = *built.processor;
    LibrarianEar librarian;
    p.setLibrarianListener (&librarian);

    EXPECT_TRUE (p.openMidiOut ("Other", true));
    EXPECT_TRUE (p.openMidiIn ("Other", true, 1));
    EXPECT_EQ (librarian.portsOpened, 2);

    EXPECT_TRUE (p.openMidiIn ("Other", false, 1));
    EXPECT_TRUE (p.openMidiIn ("Other", true, 2));
    EXPECT_FALSE (p.openMidiOut ("Missing", true));
    EXPECT_EQ (librarian.portsOpened, 2) << "not when asked not to, for the keyboard input, or after a failure";
    p.setLibrarianListener (nullptr);
}

TEST_F (ProcessorTest, AnUnreadableSettingsFileIsKeptAsideAndTheFirstEditorIsTold)
{
    const auto dataFolder = DataFolder::get();
    dataFolder.createDirectory();
    const auto settings = DataFolder::settingsFile (DataFolder::pluginSettingsName, dataFolder);
    settings.replaceWithText ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"CCMAPPING\"");   // cut short

    auto built = build();
    auto& p = *built.processor;
    const auto kept = dataFolder.findChildFiles (juce::File::findFiles, false, "* (unreadable *).prefs");
    ASSERT_EQ (kept.size(), 1) << "the unreadable file is kept aside";
    EXPECT_TRUE (kept[0].loadFileAsString().contains ("CCMAPPING"));
    EXPECT_TRUE (p.settingsFile->containsKey ("CCMAPPING")) << "written afresh with every default";

    EditorEar first, second;
    p.setEditorListener (&first);
    p.setEditorListener (&second);
    p.setEditorListener (nullptr);
    ASSERT_EQ (first.warnings.size(), 1);
    EXPECT_TRUE (first.warnings[0].contains ("could not be read"));
    EXPECT_TRUE (second.warnings.isEmpty()) << "said once";

    // A readable file is left as it is and nobody is warned.
    auto again = build();
    EditorEar third;
    again.processor->setEditorListener (&third);
    again.processor->setEditorListener (nullptr);
    EXPECT_TRUE (third.warnings.isEmpty());
}

// The framework's XML reader walks bytes that are not UTF-8 past the end of their buffer and
// takes some of them for text: such a file is set aside before the settings are opened at all.
TEST_F (ProcessorTest, SettingsThatAreNotUtf8AreKeptAsideBeforeTheyAreRead)
{
    const auto dataFolder = DataFolder::get();
    dataFolder.createDirectory();
    const auto settings = DataFolder::settingsFile (DataFolder::pluginSettingsName, dataFolder);
    const char text[] = "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"KnobBehavior\" val=\"\xc3\xc3\"/></PROPERTIES>";
    const juce::MemoryBlock bytes (text, sizeof (text) - 1);
    ASSERT_TRUE (settings.replaceWithData (bytes.getData(), bytes.getSize()));

    auto built = build();
    const auto kept = dataFolder.findChildFiles (juce::File::findFiles, false, "* (unreadable *).prefs");
    ASSERT_EQ (kept.size(), 1) << "the file is kept aside";
    juce::MemoryBlock keptBytes;
    kept[0].loadFileAsData (keptBytes);
    EXPECT_EQ (keptBytes, bytes) << "byte for byte";
    EXPECT_EQ (built.processor->settingsFile->getValue ("KnobBehavior"), "Vertical") << "the defaults, not the garbled value";

    EditorEar ear;
    built.processor->setEditorListener (&ear);
    built.processor->setEditorListener (nullptr);
    ASSERT_EQ (ear.warnings.size(), 1);
    EXPECT_TRUE (ear.warnings[0].contains (kept[0].getFullPathName()));
}
