/*
 * Builds the plug-in's processor again and again and checks what can be seen of it from outside:
 * ports opened, messages sent, settings kept on disk, warnings given and leftover files removed.
 * Most tests call build(), which gives a processor together with its MIDI route, and read the
 * route to learn what was opened or sent. What the constructor reads, such as a settings file, is
 * put in place before the build. An EditorEar plays the editor: setting it as listener delivers
 * pending warnings and can start the sweep, so it is set only when a test is ready for both.
 * Listeners are locals that go before the processor does, which is why tests hand back nullptr
 * first.
 */
#include "ProcessorFixture.h"
#include "DataFolderSetup.h"
#include "EditorEar.h"
#include "MessagePump.h"
#include "OddFiles.h"
#include "ProcessorSweep.h"
#include "SlowFolderCalls.h"
#include "TemporaryFolder.h"
#include <set>
#include <thread>

using Input = MidiRoute::Input;

namespace
{
    /** Hears what the processor tells a librarian; only the port news is of interest here. */
    struct LibrarianEar : ProcessorLibrarianListener
    {
        // The empty overrides only fill out the interface; an empty file and false are the
        // plainest answers where a value has to be returned.
        juce::File getBankFolder() const override                  { return {}; }
        void lightBankRow (int) override                           {}
        void loadHardwarePreset (int) override                     {}
        void setCurrentFile (const juce::File&) override           {}
        void presetFileWritten (const juce::File&) override        {}
        void soundLeftItsFile() override                           {}
        void presetSelectorOutdated() override                     {}
        void slotArriving (const juce::File&, const juce::String&) override {}
        bool writesSlotAfterTheBank (int) const override           { return false; }
        void slotWritten (int) override                            {}
        // Counts calls rather than setting a flag, so a test can also show that a later opening
        // sent no further news.
        void instrumentPortOpened() override                       { ++portsOpened; }
        void instrumentMessageArrived (const juce::MidiMessage&) override {}
        void transferWasCancelled() override                       {}
        int portsOpened = 0;
    };

    /** Ends a sweep that hangs; a sweep at the lowest priority on a machine loaded several
        times over its cores takes many times what it takes on an idle one. */
    constexpr int sweepBoundMilliseconds = 120000;

    /** The sweep of the writers' leftovers runs once an editor shows the instance. */
    void openAnEditorAndWaitForTheSweep()
    {
        // A free function has no fixture object, so build() is called through the class.
        auto built = ProcessorTest::build();
        EditorEar ear;
        built.processor->setEditorListener (&ear);
        // The sweep exists only once the listener is set, so asking for it any earlier would find
        // nullptr.
        ASSERT_NE (ProcessorSweep::of (*built.processor), nullptr);
        EXPECT_TRUE (ProcessorSweep::of (*built.processor)->waitUntilFinished (sweepBoundMilliseconds));
        // The ear was made after the processor and is destroyed before it, so the processor must
        // let go of it here.
        built.processor->setEditorListener (nullptr);
    }
}

TEST_F (ProcessorTest, RunsWithTheRealPortRouteWhereThereAreNoMidiDevices)
{
    // Made directly and not through build(), so no port lists are handed in and the processor sets
    // up its own route.
    PluginAudioProcessor processor;

    EXPECT_TRUE (processor.sendToHardware) << "construction gets to its end";
    EXPECT_EQ (processor.globalSettingsTree.getNumChildren(), 59);
    EXPECT_FALSE (processor.getMidiRoute().isOutputOpen());
}

TEST_F (ProcessorTest, VariantsDifferInTheirAudioInput)
{
    auto effect = build();
    auto instrument = build ({}, {}, PluginAudioProcessor::Variant::instrument);

    // In JUCE, true asks for the input buses and false for the output buses: the effect takes one
    // audio input, the instrument none, though it still has its output.
    EXPECT_EQ (effect.processor->getBusCount (true), 1);
    EXPECT_EQ (instrument.processor->getBusCount (true), 0);
    EXPECT_EQ (instrument.processor->getBusCount (false), 1);
    EXPECT_EQ (instrument.processor->getName(), "Quillatern 52 Editor-VI");
    EXPECT_EQ (effect.processor->getName(), "Quillatern 52 Editor");
}

TEST_F (ProcessorTest, CountsInstancesAndNeverReusesNumbers)
{
    // Both counters belong to the process and other tests may have moved them, so the checks are
    // relative. With a counter of 4, first is 5, and the two instances must be numbered 5 and 6.
    const int liveBefore = howMuchInstances;
    const int first = instancesCounter + 1;

    auto a = build();
    auto b = build();
    EXPECT_EQ (a.processor->instanceNumber, first);
    EXPECT_EQ (b.processor->instanceNumber, first + 1);
    EXPECT_EQ (howMuchInstances, liveBefore + 2);

    // Set by hand to the second instance: destroying the first must leave this alone, and
    // destroying the second must put it back to -1, which stands for no active instance.
    activeInstanceID = b.processor->instanceNumber;
    a.processor.reset();
    EXPECT_EQ (activeInstanceID.load(), first + 1) << "destroying an inactive instance keeps the active one";
    b.processor.reset();
    EXPECT_EQ (activeInstanceID.load(), -1);
    EXPECT_EQ (howMuchInstances, liveBefore);

    auto c = build();
    // Both earlier instances are gone, yet their numbers are not handed out again: after 5 and 6
    // comes 7.
    EXPECT_EQ (c.processor->instanceNumber, first + 2);

    const int counterBefore = instancesCounter;
    auto standalone = build ({}, {}, PluginAudioProcessor::Variant::standalone);
    // A standalone takes no number and does not count as live; the one live instance above the
    // starting count is c.
    EXPECT_EQ (instancesCounter, counterBefore);
    EXPECT_EQ (howMuchInstances, liveBefore + 1);
}

TEST_F (ProcessorTest, LooksParametersUpByName)
{
    auto built = build();
    auto& p = *built.processor;

    // Names match exactly, by the internal name: the same words without the "p_" prefix, or in
    // another case, give -1 as an unknown name does. An index of 0 is a valid find, so callers
    // must compare with -1 and not test for zero.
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

    // Asserted before the loop, since a short or empty list would otherwise pass the checks made
    // for each label.
    ASSERT_EQ (labels.getNumProperties(), 97);

    std::set<juce::String> distinct;

    for (int i = 0; i < labels.getNumProperties(); ++i)
    {
        // Goes by the property's own name and not by i: the keys are numbers written as text and
        // leave gaps, as 97 entries reach a key of 252.
        const auto label = labels[labels.getPropertyName (i)].toString();
        // Labels have a fixed width of eight characters, spaces included: " Default" is seven
        // letters behind one space, and "ARP SYNC" is three, a space and four.
        EXPECT_EQ (label.length(), 8) << label;
        distinct.insert (label);
    }

    // The set drops duplicates, so its size matches the number of properties only when no two
    // labels are alike.
    EXPECT_EQ (distinct.size(), 97u);
    EXPECT_EQ (labels["4"].toString(), "ARP SYNC");
    EXPECT_EQ (labels["252"].toString(), "SUST PED");
    EXPECT_EQ (labels["0"].toString(), " Default");
}

TEST_F (ProcessorTest, NumbersRepeatedPortNames)
{
    struct Case { juce::StringArray in, out; };

    // The last case shows that the whole list counts, not just the ports before: the second "X"
    // cannot become "X 2" because the third port has that name, so it becomes "X 3" and the third
    // keeps its own. The first port of a name stays as it is, and the order never changes, so an
    // index still means the same port.
    const Case cases[] =
    {
        { { "A", "A" }, { "A", "A 2" } },
        { { "A", "B", "A" }, { "A", "B", "A 2" } },
        { { "A", "A", "A" }, { "A", "A 2", "A 3" } },
        { { "USB MIDI", "Synth", "USB MIDI", "USB MIDI" }, { "USB MIDI", "Synth", "USB MIDI 2", "USB MIDI 3" } },
        // A number another port already goes by is passed over, so no two ports share a name.
        { { "X", "X 2", "X" }, { "X", "X 2", "X 3" } },
        { { "X", "X", "X 2" }, { "X", "X 3", "X 2" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PluginAudioProcessor::numberRepeatedNames (c.in), c.out) << c.in.joinIntoString (",");

    // The names the processor shows are numbered the same way at construction, for inputs and
    // outputs each on their own.
    auto built = build ({ "X", "X" }, { "Y" });
    EXPECT_EQ (built.processor->midiInputNames, juce::StringArray ({ "X", "X 2" }));
    EXPECT_EQ (built.processor->midiOutputNames, juce::StringArray ({ "Y" }));
}

TEST_F (ProcessorTest, OpensTheRememberedOrFoundPortsAtStart)
{
    struct Case
    {
        const char* description;
        // Pairs of settings key and port name, written to the settings file before the processor
        // starts.
        std::vector<std::pair<const char*, const char*>> remembered;
        juce::StringArray inputs, outputs;
        // Positions in the port lists, where -1 means nothing is open; input and keyboard both
        // count in inputs, output in outputs.
        int input, keyboard, output;
    };

    // One remembered port is enough to turn the search off: in the first case the output
    // "Quillatern 52" matches but stays closed. A search takes names that contain the
    // instrument's, so "Drel Quillatern 52 CV" at index 2 wins over index 0 as the last match. It
    // needs both sides: in the third case the input matches, but without an output nothing opens.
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
        // A home for each case keeps the ports one case remembers out of the next. Declared ahead
        // of the processor, it is also destroyed after it.
        TemporaryHome caseHome;
        auto settings = DataFolderSetup::openSettings (DataFolder::get(), DataFolder::pluginSettingsName);

        for (const auto& [key, value] : c.remembered)
            settings->setValue (key, value);

        // Saved and closed before the build, because the processor opens the settings from disk by
        // itself and would miss values held only in this object.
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

    // The number picks the input: 1 is the instrument's, 2 the keyboard controller's. The 3 tried
    // further down belongs to neither and is refused.
    EXPECT_TRUE (p.openMidiIn ("Keys", true, 2));
    EXPECT_EQ (p.settingsFile->getValue ("KbControllerInput"), "Keys");
    // Choosing "None" returns false because no port is open afterwards, but it is still a choice:
    // the open port is closed and "None" is remembered.
    EXPECT_FALSE (p.openMidiIn ("None", true, 2));
    EXPECT_FALSE (built.route->isInputOpen (Input::keyboardController));
    EXPECT_EQ (p.settingsFile->getValue ("KbControllerInput"), "None");

    EXPECT_TRUE (p.openMidiOut ("Synth", true));
    EXPECT_EQ (p.settingsFile->getValue ("DefaultMidiOutput"), "Synth");
    EXPECT_FALSE (p.openMidiOut ("Missing", true));
    EXPECT_FALSE (p.openMidiIn ("Synth", true, 3));

    // An inactive instance neither opens the port nor writes it down, so the name kept for the
    // instrument's input stays blank even though "Synth" exists.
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
            // Channels start at 1, hence t + 1, and i runs to 249, so the remainder keeps the
            // controller value within MIDI's 0 to 127.
            for (int i = 0; i < 250; ++i)
                built.route->send (juce::MidiMessage::controllerEvent (t + 1, 7, i % 128));
        });

    // The route's list may be read only once no thread can still add to it.
    for (auto& s : senders)
        s.join();

    // Four threads times 250 messages. Appending without a lock could lose some of them or corrupt
    // the list.
    EXPECT_EQ (built.route->sent.size(), 1000u);
}

TEST_F (ProcessorTest, OpeningAPortByChoiceTellsTheLibrarian)
{
    auto built = build ({ "Quillatern 52", "Other" }, { "Quillatern 52", "Other" });
    auto& p = *built.processor;
    LibrarianEar librarian;
    // Set after the build, so the ports the start opens for itself are not counted.
    p.setLibrarianListener (&librarian);

    EXPECT_TRUE (p.openMidiOut ("Other", true));
    EXPECT_TRUE (p.openMidiIn ("Other", true, 1));
    // One piece of news for the output and one for the instrument's input.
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
    // The file kept aside stays in the same folder under a name with "(unreadable ...)" in it,
    // which this pattern finds.
    const auto kept = dataFolder.findChildFiles (juce::File::findFiles, false, "* (unreadable *).prefs");
    ASSERT_EQ (kept.size(), 1) << "the unreadable file is kept aside";
    EXPECT_TRUE (kept[0].loadFileAsString().contains ("CCMAPPING"));
    EXPECT_TRUE (p.settingsFile->containsKey ("CCMAPPING")) << "written afresh with every default";

    // The start has no editor to tell, so the warning waits for the first listener. Setting the
    // second right after shows that handing it over used it up.
    EditorEar first, second;
    p.setEditorListener (&first);
    p.setEditorListener (&second);
    p.setEditorListener (nullptr);
    ASSERT_EQ (first.warnings.size(), 1);
    EXPECT_TRUE (first.warnings[0].contains ("could not be read"));
    EXPECT_TRUE (second.warnings.isEmpty()) << "said once";

    // A readable file is left as it is and nobody is warned.
    auto again = build();
    // By now the settings file is the complete one the first processor wrote, so this start has
    // nothing to set aside.
    EditorEar third;
    again.processor->setEditorListener (&third);
    again.processor->setEditorListener (nullptr);
    EXPECT_TRUE (third.warnings.isEmpty());
}

// A settings save that failed said nothing: the user learnt of it at the next start, if ever.
// A run of failures after a save that succeeded is told again.
TEST_F (ProcessorTest, ASettingsSaveThatFailsIsToldToTheEditorOnce)
{
    auto built = build();
    auto& p = *built.processor;
    EditorEar editor;
    p.setEditorListener (&editor);
    // Taken from the settings object itself, so the folder is sure to stand where the next save
    // goes.
    const auto settings = p.settingsFile->getFile();
    // The start's own save lands before the folder takes the file's place.
    ASSERT_TRUE (p.settingsFile->saveAndWait());

    // The second round shows that the save which succeeds at the end of the first makes the next
    // failure worth telling again.
    for (int run = 1; run <= 2; ++run)
    {
        SCOPED_TRACE (run);
        // A folder cannot be replaced by a file as another file could, so each save fails for as
        // long as it stands here.
        ASSERT_TRUE (settings.deleteFile());
        ASSERT_TRUE (settings.createDirectory()) << "a folder at the file's place";

        // The two rounds use different values because setting a value that is already there would
        // leave nothing to save.
        p.settingsFile->setValue ("KnobBehavior", run == 1 ? "Rotary" : "Vertical");
        p.settingsFile->saveIfNeeded();
        // The warning reaches the editor through the message loop, so messages must be pumped for
        // it to arrive; a result below 0 fails the check.
        EXPECT_GE (pumpMessagesUntil ([&] { return editor.warnings.size() == run; }), 0);
        // A second failure in the same run, which must not bring a second warning.
        EXPECT_FALSE (p.settingsFile->saveAndWait());
        // Gives an unwanted second warning time to arrive; counting at once could miss it.
        pumpMessagesFor (100);
        ASSERT_EQ (editor.warnings.size(), run) << "told once, however often it fails";
        EXPECT_TRUE (editor.warnings[run - 1].contains ("could not be saved")) << editor.warnings[run - 1];
        EXPECT_TRUE (editor.warnings[run - 1].contains (settings.getFullPathName()));

        // Ends the run of failures: the save that follows succeeds, so the next round starts
        // afresh.
        ASSERT_TRUE (settings.deleteRecursively());
        EXPECT_TRUE (p.settingsFile->saveAndWait()) << "written once the folder is gone";
    }

    p.setEditorListener (nullptr);
}

// A message of 141,072 emoji made a settings file the next start set aside, with every setting.
TEST_F (ProcessorTest, ASettingTheNextStartCouldNotReadIsRefusedToldAndTheRestKept)
{
    // This character takes four bytes in UTF-8, so the plain text is 564,288 bytes long.
    const auto huge = juce::String::repeatedString (juce::String::charToString (0x1F600), 141072);

    {
        // The inner scope destroys this processor before the next is built, so the next one knows
        // only what reached the disk.
        auto built = build();
        auto& p = *built.processor;
        EditorEar editor;
        p.setEditorListener (&editor);
        p.settingsFile->setValue ("shareBody", huge);
        // Changed along with the huge value, so one save has to refuse the first and still write
        // the second.
        p.settingsFile->setValue ("KnobBehavior", "Rotary");
        // The save counts as successful although a value was refused, because that value is
        // dropped and the rest is written.
        EXPECT_TRUE (p.settingsFile->saveAndWait());
        EXPECT_GE (pumpMessagesUntil ([&] { return ! editor.warnings.isEmpty(); }), 0);
        ASSERT_EQ (editor.warnings.size(), 1);
        EXPECT_TRUE (editor.warnings[0].contains ("too large to be saved")) << editor.warnings[0];
        EXPECT_TRUE (editor.warnings[0].contains ("shareBody")) << editor.warnings[0];
        EXPECT_FALSE (p.settingsFile->containsKey ("shareBody")) << "the value is let go";
        p.setEditorListener (nullptr);
    }

    auto again = build();
    EXPECT_TRUE (DataFolder::get().findChildFiles (juce::File::findFilesAndDirectories, false, "* (unreadable *).prefs").isEmpty());
    EXPECT_EQ (again.processor->settingsFile->getValue ("KnobBehavior"), "Rotary") << "the rest is kept";
}

namespace
{
    /** A settings file as it stands, or a note of what stood there when it is no file. */
    juce::String contentOf (const juce::File& settings)
    {
        // lstat looks at the entry itself and opens nothing: a link is not followed to its target,
        // and a FIFO cannot block the test as reading it would.
        struct stat status {};

        if (::lstat (settings.getFullPathName().toRawUTF8(), &status) != 0)
            return "nothing";

        // A folder is told by the text of the file "mine" inside it, so a new empty folder in its
        // place would not pass for the old one.
        if (S_ISDIR (status.st_mode))
            return "folder holding " + settings.getChildFile ("mine").loadFileAsString();

        return S_ISREG (status.st_mode) ? settings.loadFileAsString() : juce::String ("no regular file");
    }

    /** Starts a processor on what stands at the settings file's place and checks that it
        was kept aside as it was, that the complete defaults were written and read, and that
        the first editor alone was told. */
    void expectKeptAsideOnStart (const juce::String& what, const std::function<bool (const juce::File&)>& makeSettings)
    {
        // One test calls this several times, and a file kept aside by an earlier call would make
        // the count below 2 instead of 1.
        const auto dataFolder = DataFolder::get();
        dataFolder.deleteRecursively();
        ASSERT_TRUE (dataFolder.createDirectory());
        const auto settings = DataFolder::settingsFile (DataFolder::pluginSettingsName, dataFolder);
        ASSERT_TRUE (makeSettings (settings)) << what;
        // Taken before the build, since the start moves this entry away and puts a new file in its
        // place.
        const auto before = contentOf (settings);

        auto built = ProcessorTest::build();
        auto& p = *built.processor;
        // Folders are searched for as well, because what is kept aside need not be a file.
        const auto kept = dataFolder.findChildFiles (juce::File::findFilesAndDirectories, false, "* (unreadable *).prefs");
        ASSERT_EQ (kept.size(), 1) << what << ": kept aside";
        EXPECT_EQ (contentOf (kept[0]), before) << what << ": as it was";
        EXPECT_TRUE (settings.existsAsFile()) << what;
        EXPECT_TRUE (p.settingsFile->isValidFile()) << what;
        EXPECT_TRUE (p.settingsFile->containsKey ("CCMAPPING")) << what << ": the complete defaults";

        // The first listener uses the warning up; the second, set straight after it, must get
        // nothing.
        EditorEar first, second;
        p.setEditorListener (&first);
        p.setEditorListener (&second);
        p.setEditorListener (nullptr);
        EXPECT_EQ (first.warnings.size(), 1) << what;
        EXPECT_TRUE (second.warnings.isEmpty()) << what << ": said once";
    }

    bool writeText (const juce::File& file, const juce::String& text)   { return file.replaceWithText (text); }

    // Wraps the values in the root element JUCE's PropertiesFile expects. They go in as they are,
    // so callers can pass broken or nested markup and must escape what is meant as text.
    juce::String settingsHolding (const juce::String& values)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>" + values + "</PROPERTIES>\n";
    }
}

// The framework's reader calls itself for each level: a settings file 100,000 levels deep
// (0.7 MB) overflowed the stack in the processor's constructor, at every start or host scan.
TEST_F (ProcessorTest, SettingsNestingTooDeepOrTooLargeAreKeptAsideOnStart)
{
    // 100,000 times three plus 100,000 times four characters make 700,000 bytes, which is under 1
    // MiB, so only the depth can get this file set aside.
    const auto deep = juce::String::repeatedString ("<a>", 100000) + juce::String::repeatedString ("</a>", 100000);
    // One level past the limit: the framework's reader of the settings file takes time that
    // grows with the square of an attribute's entities, so the map is no deeper than it needs.
    const auto deepEscaped = juce::String::repeatedString ("&lt;a&gt;", DataFolderSetup::maximumSettingsDepth + 1)
                             + juce::String::repeatedString ("&lt;/a&gt;", DataFolderSetup::maximumSettingsDepth + 1);

    expectKeptAsideOnStart ("a file 100,000 deep", [&] (const juce::File& f)
        { return writeText (f, settingsHolding ("<VALUE name=\"CCMAPPING\">" + deep + "</VALUE>")); });
    // The opposite case: a single flat element whose 1,100,000 characters exceed the 1,048,576 of
    // a mebibyte.
    expectKeptAsideOnStart ("a file over 1 MiB", [] (const juce::File& f)
        { return writeText (f, settingsHolding ("<VALUE name=\"KnobBehavior\" val=\"" + juce::String::repeatedString ("x", 1100000) + "\"/>")); });

    // A value is text: only the control-change map is parsed again, and a map that deep is
    // not, so the file and its other settings stay and are saved again as they were.
    const auto dataFolder = DataFolder::get();
    // Clears away the files the two calls above kept aside, since none may be found in the next
    // check.
    dataFolder.deleteRecursively();
    ASSERT_TRUE (dataFolder.createDirectory());
    const auto settings = DataFolder::settingsFile (DataFolder::pluginSettingsName, dataFolder);
    // The same kind of nesting, but escaped inside an attribute: to a reader the file is two flat
    // elements, and the depth shows only if the value is parsed in its turn.
    ASSERT_TRUE (writeText (settings, settingsHolding ("<VALUE name=\"CCMAPPING\" val=\"" + deepEscaped + "\"/>"
                                                       "<VALUE name=\"KnobBehavior\" val=\"Rotary\"/>")));
    {
        auto built = build();
        auto& p = *built.processor;
        EXPECT_TRUE (dataFolder.findChildFiles (juce::File::findFilesAndDirectories, false, "* (unreadable *).prefs").isEmpty());
        EXPECT_EQ (p.settingsFile->getValue ("KnobBehavior"), "Rotary");
        EXPECT_EQ (p.ccMapping.getNumProperties(), 0) << "the deep value is not read as a map";
        EXPECT_TRUE (p.settingsFile->saveAndWait());
    }

    // After the save the file must still pass the check, or the next start would set it aside.
    EXPECT_TRUE (DataFolderSetup::holdsTextTheXmlReaderCanWalk (settings));
    // Read from disk by a new PropertiesFile: the reader turns the entities back into "<a><a>",
    // which proves the value survived the save as it was.
    EXPECT_TRUE (juce::PropertiesFile (settings, {}).getValue ("CCMAPPING").startsWith ("<a><a>"));
}

// A FIFO in its place held the constructor until a writer came; a folder left the settings
// unsaved for ever, without a word.
TEST_F (ProcessorTest, AFolderOrAFifoAtTheSettingsPlaceIsKeptAsideOnStart)
{
    // The file inside is what contentOf() reads to tell that the same folder was moved and not a
    // new one made.
    expectKeptAsideOnStart ("a folder", [] (const juce::File& f)
        { return f.createDirectory().wasOk() && f.getChildFile ("mine").replaceWithText ("notes"); });

    // Set up before the start, with three seconds to go, so that a start stuck on the FIFO is let
    // go and the test fails instead of hanging.
    const OddFiles::FifoReleaser releaser (DataFolder::settingsFile (DataFolder::pluginSettingsName, DataFolder::get()),
                                           std::chrono::seconds (3));
    expectKeptAsideOnStart ("a FIFO", [] (const juce::File& f) { return OddFiles::make (OddFiles::Kind::fifo, f); });
    EXPECT_FALSE (releaser.wasNeeded()) << "the start waited on the FIFO";
}

// A settings writer killed between writing its temporary file and renaming it left
// "..._temp<hex>.prefs" beside the settings file for ever.
TEST_F (ProcessorTest, AnEditorsStartRemovesTheSettingsWritersLeftoversAndNothingElse)
{
    const auto dataFolder = DataFolder::get();
    ASSERT_TRUE (dataFolder.createDirectory());
    // Age matters as well as the name: a matching file that was just written may belong to a save
    // in progress, so leftovers have to be dated back to be removed.
    const auto longAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    // The form that is removed: at most one leading dot, one of the settings files' names,
    // "_temp", one to eight hexadecimal digits and ".prefs". These names cover one digit, eight
    // digits and the dot.
    const char* leftovers[] = { "Quillatern 52 Editor_temp1a2b3c4d.prefs", "Quillatern 52 Editor Standalone_tempf.prefs",
                                ".Quillatern 52 Editor_tempdeadbeef.prefs" };
    // Each name breaks the form in one place: a further ending, letters that are not hexadecimal,
    // nine digits, no digits, a foreign name, a longer name and a second dot.
    const char* kept[] = { "Quillatern 52 Editor_temp1a2b3c4d.prefs.bak", "Quillatern 52 Editor_tempXYZ.prefs",
                           "Quillatern 52 Editor_temp123456789.prefs", "Quillatern 52 Editor_temp.prefs",
                           "My notes_temp12.prefs", "Quillatern 52 Editor X_temp12.prefs", "..Quillatern 52 Editor_temp12.prefs" };

    for (auto* name : leftovers)
        ASSERT_TRUE (dataFolder.getChildFile (name).replaceWithText ("half")) << name;

    for (auto* name : kept)
        ASSERT_TRUE (dataFolder.getChildFile (name).replaceWithText ("mine")) << name;

    // Entries whose names fit the form but which are no regular files; the link points to a file
    // that must stay as well.
    const auto folderLikeOne = dataFolder.getChildFile ("Quillatern 52 Editor_temp99.prefs");
    const auto linkLikeOne = dataFolder.getChildFile ("Quillatern 52 Editor_temp98.prefs");
    const auto fresh = dataFolder.getChildFile ("Quillatern 52 Editor_temp97.prefs");
    ASSERT_TRUE (folderLikeOne.createDirectory());
    ASSERT_TRUE (dataFolder.getChildFile (kept[0]).createSymbolicLink (linkLikeOne, true));
    ASSERT_TRUE (fresh.replaceWithText ("another program is saving"));

    // Dates the files back, all but the fresh one, so those in kept survive because of their names
    // and not because they are new.
    for (const auto& file : dataFolder.findChildFiles (juce::File::findFiles, false, "*"))
        if (file != fresh)
            file.setLastModificationTime (longAgo);

    openAnEditorAndWaitForTheSweep();

    for (auto* name : leftovers)
        EXPECT_FALSE (dataFolder.getChildFile (name).exists()) << name;

    for (auto* name : kept)
        EXPECT_TRUE (dataFolder.getChildFile (name).existsAsFile()) << name;

    EXPECT_TRUE (folderLikeOne.isDirectory());
    EXPECT_TRUE (linkLikeOne.isSymbolicLink());
    EXPECT_TRUE (fresh.existsAsFile()) << "a save still in progress";
}

// A kill during a save left the atomic writer's hidden "._temp<hex>" files beside presets,
// sequences and bank files for ever; nothing but the settings writer's names was ever removed.
TEST_F (ProcessorTest, AnEditorsStartRemovesTheAtomicWritersLeftoversBesidePresetsSequencesAndBankFiles)
{
    const TemporaryFolder elsewhere;   // where the last bank file was saved

    {
        // This first start also makes the library's folders. It ends before the sweep's instance
        // is built, so the bank folder is read from the saved settings.
        auto first = build();
        first.processor->settingsFile->setValue ("CurrentWorkingDirectoryBank", elsewhere.getFolder().getFullPathName());
        first.processor->settingsFile->saveIfNeeded();
    }

    const auto dataFolder = DataFolder::get();
    // Three levels below the library, to show that the sweep goes down into subfolders.
    const auto deep = DataFolder::presetsLibrary (dataFolder).getChildFile ("Mine/Leads/Old");
    ASSERT_TRUE (deep.createDirectory());
    // Here the leading dot is required, and the extension may be in either case. In
    // ".Lead_temp_2_tempf.SYX" the last "_temp" decides: what follows it is the digit f, while
    // what follows the first is no hexadecimal number.
    const juce::File leftovers[] = {
        DataFolder::userPresets (dataFolder).getChildFile (".Mine_temp1a2b3c4d.syx"),
        deep.getChildFile (".Lead_temp_2_tempf.SYX"),
        DataFolder::hardwareBank (dataFolder).getChildFile (".007_temp9.syx"),
        dataFolder.getChildFile (".Quillatern 52 Sequence_tempabc.seq"),
        elsewhere / ".Quillatern 52 Bank_temp0.syx",
    };
    // Besides the missing dot and the wrong digits, this covers a name with nothing between the
    // dot and "_temp", a foreign extension and an ordinary preset beside a leftover.
    const juce::File kept[] = {
        DataFolder::userPresets (dataFolder).getChildFile ("Mine_temp1a2b3c4d.syx"),     // not hidden: the user's own
        DataFolder::userPresets (dataFolder).getChildFile (".Mine_temp1a2b3c4d.syx.bak"),
        DataFolder::userPresets (dataFolder).getChildFile (".Mine_tempXYZ.syx"),
        DataFolder::userPresets (dataFolder).getChildFile (".Mine_temp123456789.syx"),
        DataFolder::userPresets (dataFolder).getChildFile (".Mine_temp.syx"),
        DataFolder::userPresets (dataFolder).getChildFile ("._temp12.syx"),
        DataFolder::userPresets (dataFolder).getChildFile (".Mine_temp12.txt"),
        deep.getChildFile ("Lead.syx"),
    };
    const auto longAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);

    for (const auto& file : leftovers)
        ASSERT_TRUE (file.replaceWithText ("half") && file.setLastModificationTime (longAgo)) << file.getFullPathName();

    for (const auto& file : kept)
        ASSERT_TRUE (file.replaceWithText ("mine") && file.setLastModificationTime (longAgo)) << file.getFullPathName();

    // Fits the form but keeps its present date, so only its age protects it.
    const auto fresh = DataFolder::userPresets (dataFolder).getChildFile (".Other_temp5.syx");
    const auto folderLikeOne = DataFolder::userPresets (dataFolder).getChildFile (".Folder_temp6.syx");
    ASSERT_TRUE (fresh.replaceWithText ("another program is saving"));
    ASSERT_TRUE (folderLikeOne.createDirectory());

    openAnEditorAndWaitForTheSweep();

    for (const auto& file : leftovers)
        EXPECT_FALSE (file.exists()) << file.getFullPathName();

    for (const auto& file : kept)
        EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();

    EXPECT_TRUE (fresh.existsAsFile()) << "a save still in progress";
    EXPECT_TRUE (folderLikeOne.isDirectory());
}

// Every processor walked the whole preset library in its constructor: a host's scan, and
// each of a project's instances, waited for it.
TEST_F (ProcessorTest, NoLeftoverIsLookedForUntilAnEditorOpensAndThenOncePerProcess)
{
    { build(); }   // a first start makes the library
    // Old enough and named to be removed, so as long as it exists no sweep has come by.
    const auto leftover = DataFolder::userPresets().getChildFile (".Mine_temp1a2b3c4d.syx");
    const auto longAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    ASSERT_TRUE (leftover.replaceWithText ("half") && leftover.setLastModificationTime (longAgo));

    {
        // No listener is set, as in a host's scan, and the scope ends the instance before the file
        // is looked for.
        auto scanned = build();
        EXPECT_EQ (ProcessorSweep::of (*scanned.processor), nullptr);
    }

    EXPECT_TRUE (leftover.existsAsFile()) << "a scan constructs and destroys instances, and lists no preset folder";

    openAnEditorAndWaitForTheSweep();
    EXPECT_FALSE (leftover.exists());

    // Put back so that a second sweep would have something to remove.
    ASSERT_TRUE (leftover.replaceWithText ("half") && leftover.setLastModificationTime (longAgo));
    auto later = build();
    EditorEar ear;
    later.processor->setEditorListener (&ear);
    EXPECT_EQ (ProcessorSweep::of (*later.processor), nullptr) << "once per process";
    later.processor->setEditorListener (nullptr);
}

// The sweep's thread runs the plug-in's code: the host may unload it once the last instance
// has gone, so the thread must have ended by then, however large the library.
TEST_F (ProcessorTest, TheSweepsThreadEndsWithTheLastInstance)
{
    { build(); }
    const auto library = DataFolder::presetsLibrary();

    // Gives the sweep 200 more folders to go through, so it may well be running still when the
    // instances go.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE (library.getChildFile ("Folder " + juce::String (i)).getChildFile ("Inner").createDirectory());

    {
        auto first = build();
        auto second = build();
        EditorEar ear;
        // Both instances get an editor, and the second must share the first one's sweep and not
        // start another.
        first.processor->setEditorListener (&ear);
        second.processor->setEditorListener (&ear);
        ASSERT_NE (ProcessorSweep::of (*first.processor), nullptr);
        EXPECT_EQ (ProcessorSweep::of (*first.processor), ProcessorSweep::of (*second.processor)) << "one sweep for the process";
        first.processor->setEditorListener (nullptr);
        first.processor.reset();
        // At most one, not exactly one: the sweep may already have finished by itself.
        EXPECT_LE (ProcessorSweep::threadsRunning(), 1) << "the other instance keeps it";
        second.processor->setEditorListener (nullptr);
    }

    // Reached after the scope has destroyed the second and last instance.
    EXPECT_EQ (ProcessorSweep::threadsRunningOnceEndedOnesExited(), 0);
}

// Once asked to stop, the sweep still opened every folder it had gathered while the host's
// thread waited in the last processor's destructor: seconds over a library on a slow disk.
// And a sweep kept past the last instance would run the plug-in's code after its unload.
TEST_F (ProcessorTest, TheLastInstanceStopsAndJoinsARunningSweepAndTheNextEditorSweepsAgain)
{
    { build(); }
    // At 3 ms or more for each folder the whole walk takes at least 4.5 seconds, far beyond the
    // one second allowed for stopping it.
    constexpr int folderCount = 1500;

    for (int i = 0; i < folderCount; ++i)
        ASSERT_TRUE (DataFolder::presetsLibrary().getChildFile ("Folder " + juce::String (i)).createDirectory());

    // Declared outside the scope below, so it outlives the processor whose sweep uses its calls.
    const SlowFolderCalls slowDisk (std::chrono::milliseconds (3));

    {
        auto last = build();
        // Must come before the listener is set, which starts the sweep; after that it would
        // already be reading folders the normal way.
        ProcessorSweep::readFoldersWith (*last.processor, slowDisk.calls);
        EditorEar ear;
        last.processor->setEditorListener (&ear);
        ASSERT_NE (ProcessorSweep::of (*last.processor), nullptr);
        // Waits until the sweep is in the middle of its work, so that the destructor has something
        // to stop.
        ASSERT_GE (pumpMessagesUntil ([&] { return slowDisk.foldersOpened() >= 10; }, sweepBoundMilliseconds), 0);
        EXPECT_EQ (ProcessorSweep::threadsRunning(), 1) << "the count sees the sweep's thread";
        last.processor->setEditorListener (nullptr);

        // The sweep keeps running while this is read, so the check below allows for the one folder
        // it may be opening as the stop arrives.
        const int openedBefore = slowDisk.foldersOpened();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        // The destructor asks the sweep to stop and waits for its thread; the time around it is
        // what a host's thread would lose.
        last.processor.reset();
        const auto took = juce::Time::getMillisecondCounterHiRes() - start;

        EXPECT_LE (slowDisk.foldersOpened() - openedBefore, 1) << "folders opened once asked to stop";
        EXPECT_EQ (ProcessorSweep::threadsRunningOnceEndedOnesExited(), 0) << "joined by the last instance";
        // Well within the seconds the rest of the library takes (a loaded machine meets it).
        EXPECT_LT (took, 1000.0);
    }

    // Guards the checks above: had the sweep reached the end by itself, they would prove nothing
    // about stopping it.
    ASSERT_LT (slowDisk.foldersOpened(), folderCount) << "the sweep was still running when the last instance went";

    // Written after the stopped sweep, so only a sweep of its own can remove it.
    const auto leftover = DataFolder::userPresets().getChildFile (".Mine_temp1a2b3c4d.syx");
    ASSERT_TRUE (leftover.replaceWithText ("half")
                 && leftover.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));
    // A sweep that was stopped does not count as the one for this process, so a new editor starts
    // another.
    openAnEditorAndWaitForTheSweep();
    EXPECT_FALSE (leftover.exists()) << "a stopped sweep runs again at the next editor";
}

// The framework's XML reader walks bytes that are not UTF-8 past the end of their buffer and
// takes some of them for text: such a file is set aside before the settings are opened at all.
TEST_F (ProcessorTest, SettingsThatAreNotUtf8AreKeptAsideBeforeTheyAreRead)
{
    const auto dataFolder = DataFolder::get();
    dataFolder.createDirectory();
    const auto settings = DataFolder::settingsFile (DataFolder::pluginSettingsName, dataFolder);
    // The byte C3 opens a two-byte UTF-8 character and must be followed by one from 80 to BF. Here
    // another C3 follows, and then the closing quote, so neither is complete.
    const char text[] = "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"KnobBehavior\" val=\"\xc3\xc3\"/></PROPERTIES>";
    // The size leaves out the zero that ends the array, which is no part of the file.
    const juce::MemoryBlock bytes (text, sizeof (text) - 1);
    ASSERT_TRUE (settings.replaceWithData (bytes.getData(), bytes.getSize()));

    auto built = build();
    const auto kept = dataFolder.findChildFiles (juce::File::findFiles, false, "* (unreadable *).prefs");
    ASSERT_EQ (kept.size(), 1) << "the file is kept aside";
    juce::MemoryBlock keptBytes;
    kept[0].loadFileAsData (keptBytes);
    // Compared as raw bytes, since turning them into a string would send the faulty text through a
    // decoder.
    EXPECT_EQ (keptBytes, bytes) << "byte for byte";
    EXPECT_EQ (built.processor->settingsFile->getValue ("KnobBehavior"), "Vertical") << "the defaults, not the garbled value";

    EditorEar ear;
    built.processor->setEditorListener (&ear);
    built.processor->setEditorListener (nullptr);
    ASSERT_EQ (ear.warnings.size(), 1);
    // The warning has to name the file that was kept, or the user could not find it.
    EXPECT_TRUE (ear.warnings[0].contains (kept[0].getFullPathName()));
}

namespace
{
    /** Waits for the background sender, never longer than a few seconds. */
    bool everythingQueuedLeaves (PluginAudioProcessor& p)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 5000;

        // Done when the bytes sent have caught up with the bytes queued. With nothing queued it
        // returns true at once, so callers check separately that something was.
        while (p.bytesSentToInstrument() < p.bytesQueuedToInstrument())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        return true;
    }
}

TEST_F (ProcessorTest, ASendingThreadStartsWithTheFirstMessageOnly)
{
    auto built = build ({}, { "Synth" });
    auto& p = *built.processor;
    ASSERT_TRUE (p.openMidiOut ("Synth", true));

    // Opening the port alone must not start the thread.
    EXPECT_FALSE (p.isSendingInBackground()) << "an instance that sent nothing keeps no thread";

    p.requestGlobal();
    EXPECT_TRUE (p.isSendingInBackground());
    // Has to come before the route's list is read, as the background thread is what fills it.
    EXPECT_TRUE (everythingQueuedLeaves (p)) << "sent without a flush";
    ASSERT_EQ (built.route->sent.size(), 1u);
}

TEST_F (ProcessorTest, WhatAnotherThreadQueuesFirstIsSentFromTheNextTimerTick)
{
    auto built = build ({}, { "Synth" });
    auto& p = *built.processor;
    ASSERT_TRUE (p.openMidiOut ("Synth", true));

    // The host's audio thread may not start a thread: its change waits in the queue.
    std::thread ([&p] { p.setParameter (98, 0.25f); }).join();
    EXPECT_GT (p.bytesQueuedToInstrument(), 0);
    EXPECT_FALSE (p.isSendingInBackground());

    // Called by hand in place of the timer, so the test need not wait for a tick; this is the call
    // that may start the thread.
    p.timerCallback (PluginAudioProcessor::hostChangesTimer);
    EXPECT_TRUE (p.isSendingInBackground());
    EXPECT_TRUE (everythingQueuedLeaves (p));
    EXPECT_FALSE (built.route->sent.empty());
}

TEST_F (ProcessorTest, AnInstanceThatSentNothingSaysGoodbyeWithoutAThread)
{
    // A plain pointer, because reset() clears the owning pointer before the destructor runs, and
    // the hook below is called from inside that destructor.
    auto built = build ({}, { "Synth" });
    auto* p = built.processor.get();
    ASSERT_TRUE (p->openMidiOut ("Synth", true));

    juce::String farewell;
    // Starts as true, so the test also fails if the hook is never called.
    bool sentFromAThread = true;
    // Notes everything while the message is sent, since the processor can no longer be asked once
    // it is gone.
    built.route->setSendHook ([&] (const juce::MidiMessage& message)
    {
        farewell = hexOf (message);
        sentFromAThread = p->isSendingInBackground();
    });

    built.processor.reset();

    // F0 and F7 are the bytes that open and close a MIDI system exclusive message.
    EXPECT_EQ (farewell, "F0040C35F7") << "the bulk transfer is cancelled";
    EXPECT_FALSE (sentFromAThread) << "a thread was started for the last message only";
}
