/*
 * Builds the editor's pages on a processor with a made-up MIDI port and checks what they show,
 * what they store and which bytes they send. A test typically prepares parameters, settings or
 * preset files, builds a page on top of them, acts on a control or calls a page method, then reads
 * back the controls, the processor and the port. PageTest owns the processor and collects the
 * port's output. Reading that output also empties it, so a test can drop the messages of its setup
 * before the action it measures. Clicks made with triggerClick() arrive through the message queue,
 * so those tests pump messages before they look.
 */
#include "DiskWriter.h"
#include "HardwareBank.h"
#include "InstrumentMessages.h"
#include "MessagePump.h"
#include "PanelEditor.h"
#include "PanelExtended.h"
#include "PanelLibrarian.h"
#include "PanelMapping.h"
#include "PanelSequencer.h"
#include "PanelSetup.h"
#include "PresetsDisplay.h"
#include "ProcessorFixture.h"
#include "SysexDumps.h"

namespace
{
    /** Counts the notifications a control sends. */
    struct NotificationCounter : juce::Slider::Listener, juce::Button::Listener
    {
        // Slider changes alone add to the count; the button callbacks are empty, so registering
        // the counter with a button would prove nothing.
        void sliderValueChanged (juce::Slider*) override     { ++count; }
        void buttonClicked (juce::Button*) override          {}
        void buttonStateChanged (juce::Button*) override     {}
        int count = 0;
    };

    template <typename Type>
    Type& child (juce::Component& page, const juce::String& name)
    {
        // Only direct children are searched, by getName(). A child with the right name but another
        // type is passed over, and the search goes on.
        for (auto* c : page.getChildren())
            if (c->getName() == name)
                if (auto* typed = dynamic_cast<Type*> (c))
                    return *typed;

        // Throwing lets the function return a reference and fails the test with the missing name.
        // The librarian's pane test relies on the throw to report an absent pane.
        throw std::runtime_error (("no child " + name).toStdString());
    }

    void writePreset (const juce::File& file, const juce::String& name)
    {
        // A failed ASSERT returns from this helper only. The failure is recorded, but the calling
        // test runs on without the file.
        SysexReader preset;
        preset.setPresetName (name);
        ASSERT_TRUE (preset.writePresetToFile (file));
    }

    juce::File slotFile (int slot)
    {
        // Three digits with leading zeros: slot 7 gives "007.syx" and slot 40 gives "040.syx".
        return DataFolder::hardwareBank().getChildFile (juce::String (slot).paddedLeft ('0', 3) + ".syx");
    }
}

/** A processor whose output reaches a made-up port, with nothing sent yet. */
class PageTest : public ProcessorTest
{
public:
    PageTest()
    {
        // EXPECT rather than ASSERT, because the fatal macros return a void expression, which a
        // constructor does not allow.
        EXPECT_TRUE (processor().openMidiOut ("Synth", false));
        // The result is dropped on purpose: whatever opening the port sent must not count as
        // output of the test body.
        sentMessages();
    }

    PluginAudioProcessor& processor()   { return *built.processor; }

    /** What reached the port since the last call. */
    std::vector<juce::MidiMessage> sentMessages()
    {
        // Messages still waiting in the processor are pushed to the port first; without this the
        // record could miss the latest ones.
        processor().flushMessagesToInstrument();
        auto sent = std::move (built.route->sent);
        // A moved-from vector is valid but its content is unspecified, so it is cleared explicitly
        // before the next messages are collected.
        built.route->sent.clear();
        return sent;
    }

    void setParameter (const juce::String& name, float value)
    {
        // Takes the value in the parameter's own units, such as 1234 for the cutoff, not the 0 to
        // 1 form that setStep() has to produce.
        processor().parametersManager.setValue (processor().getParameterIDFromName (name), value);
    }

    /** A 1-based step as the host would set it: parameter and sequence together. */
    void setStep (int parameterId, int step)
    {
        // Steps are stored from zero: step 16 becomes 15, which convertTo01 then scales to the 0
        // to 1 value handed to applyParameter.
        processor().applyParameter (parameterId, processor().parametersManager.convertTo01 (parameterId, (float) step - 1), false);
    }

    static bool sameBytes (const juce::MidiMessage& message, const char* text)
    {
        const auto expected = InstrumentMessages::fromText (text);
        // MemoryBlock equality covers the length as well as the content, so a message that merely
        // begins with the expected bytes does not match.
        return juce::MemoryBlock (message.getRawData(), (size_t) message.getRawDataSize())
            == juce::MemoryBlock (expected.getRawData(), (size_t) expected.getRawDataSize());
    }

    // Initialised before the constructor's body, which already opens the port through it.
    // GoogleTest makes a new fixture object for each test, so no test inherits another's processor
    // object.
    Built built = build ({ "Synth" }, { "Synth" });
};

//==============================================================================
TEST_F (PageTest, EachPageIsBuiltAtItsDesignSize)
{
    // The case holds a function that makes the page, not the page itself, so that only one page
    // exists at a time and it is gone before the next is built.
    struct Case { const char* page; std::function<std::unique_ptr<juce::Component>()> create; int width, height; };
    auto* p = &processor();

    const Case cases[] = {
        { "front panel", [p] { return std::make_unique<PanelEditor> (p); },    1440, 526 },
        { "extended",    [p] { return std::make_unique<PanelExtended> (p); },  1440, 328 },
        { "sequencer",   [p] { return std::make_unique<PanelSequencer> (p); }, 1440, 328 },
        { "setup",       [p] { return std::make_unique<PanelSetup> (p); },     1440, 328 },
        { "mapping",     [p] { return std::make_unique<PanelMapping> (p); },   1440, 328 },
        { "librarian",   [p] { return std::make_unique<PanelLibrarian> (p); }, 1440, 750 },
    };

    for (const auto& c : cases)
    {
        const auto page = c.create();
        // The test never calls setSize, so the size has to come from the page's own constructor.
        EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height)) << c.page;
        EXPECT_GT (page->getNumChildComponents(), 1) << c.page;

        // A dark panel: the page covers itself with paint, away from its controls.
        const auto image = page->createComponentSnapshot ({ 2, c.height - 4, 2, 2 }, false);
        // Pixel (0, 0) of the snapshot is the page's pixel (2, height - 4), for example (2, 324)
        // on a page 328 high.
        const auto pixel = image.getPixelAt (0, 0);
        EXPECT_EQ (pixel.getAlpha(), 255) << c.page;
        EXPECT_LT (pixel.getBrightness(), 0.2f) << c.page;
    }
}

TEST_F (PageTest, ControlsKeepTheirProportionsWhenThePageIsResized)
{
    PanelEditor page (&processor());
    auto& cutoff = child<juce::Slider> (page, "p_Filter_Cutoff");
    // A copy taken before the resize; afterwards the slider itself only knows its new bounds.
    const auto atDesignSize = cutoff.getBounds();

    // Exactly half of 1440 by 526, so the expected bounds are the old ones divided by two. The
    // division is in whole numbers: a coordinate of 101 would be expected at 50.
    page.setSize (720, 263);
    EXPECT_EQ (cutoff.getBounds(), juce::Rectangle<int> (atDesignSize.getX() / 2, atDesignSize.getY() / 2,
                                                         atDesignSize.getWidth() / 2, atDesignSize.getHeight() / 2));
}

TEST_F (PageTest, ParameterPagesShowTheProcessorsValuesWithoutNotifying)
{
    struct Case { const char* name; float value; };
    const Case frontPanel[] = { { "p_Filter_Cutoff", 1234.0f }, { "p_Filter_Resonance", 16383.0f },
                                { "p_Osc1_Level", 0.0f }, { "p_Glide_Time", 777.0f } };
    const Case extended[] = { { "p_F_EG_Delay", 42.0f }, { "p_A_EG_Hold", 9000.0f } };
    const Case sequencer[] = { { "p_Seq_Mod_Amt", 4096.0f } };

    PanelEditor editorPage (&processor());
    PanelExtended extendedPage (&processor());
    PanelSequencer sequencerPage (&processor());

    // Shared by the three pages: it sets the parameters, listens to their sliders, runs the page's
    // refresh and compares. The cases are taken by reference because an array passed by value
    // would decay to a pointer, which a range-based for cannot walk.
    const auto check = [this] (juce::Component& page, auto& cases, auto refresh)
    {
        NotificationCounter counter;

        for (const auto& c : cases)
        {
            // The counter joins the sliders before the refresh, so a refresh that notified would
            // be caught. Otherwise a page could write the values it merely displays back to the
            // processor.
            setParameter (c.name, c.value);
            child<juce::Slider> (page, c.name).addListener (&counter);
        }

        refresh();

        for (const auto& c : cases)
        {
            auto& slider = child<juce::Slider> (page, c.name);
            EXPECT_EQ (slider.getValue(), c.value) << c.name;
            // The pages outlive the counter, which is local to this lambda, and a slider keeps
            // only a plain pointer to its listener. Left registered, it would dangle.
            slider.removeListener (&counter);
        }

        EXPECT_EQ (counter.count, 0);
    };

    check (editorPage, frontPanel, [&] { editorPage.updateParametersFromFilter(); });
    check (extendedPage, extended, [&] { extendedPage.updateParametersFromFilter(); });
    check (sequencerPage, sequencer, [&] { sequencerPage.updateParametersFromFilter(); });
}

TEST_F (PageTest, ParameterTogglesFollowTheirParameters)
{
    PanelEditor page (&processor());
    auto& glide = child<juce::Button> (page, "p_Glide_On");

    // On, off and on again: whatever state the button starts in, both directions of change are
    // covered.
    for (const float value : { 1.0f, 0.0f, 1.0f })
    {
        setParameter ("p_Glide_On", value);
        page.updateParametersFromFilter();
        EXPECT_EQ (glide.getToggleState(), value > 0.0f);
    }
}

//==============================================================================
TEST_F (PageTest, SequencerShowsTheStepsOneBased)
{
    PanelSequencer page (&processor());
    // Stored steps count from zero, so 4 and 63 must appear in the fields as 5 and 64.
    setParameter ("SequenceFirstStep", 4.0f);
    setParameter ("SequenceLastStep", 63.0f);
    page.updateSequencer();

    EXPECT_EQ (page.firstStepField().getValue(), 5.0);
    EXPECT_EQ (page.lastStepField().getValue(), 64.0);
    EXPECT_EQ (page.firstStepField().getLabel()->getText(), "5");
    // Building the page and updating its values must not apply the style as a side effect.
    EXPECT_FALSE (page.styleApplied);
}

TEST_F (PageTest, SequencerKeepsTheFirstStepAtOrBelowTheLast)
{
    // All the numbers here are 1-based, as the fields show them. The checks on the sequence and
    // the parameters subtract one: moving the last step to 4 with the first at 10 leaves both
    // fields at 10 and both stored steps at 9.
    struct Case { int first, last; bool moveFirst; int to; int expectedFirst, expectedLast; };
    const Case cases[] = {
        { 1, 16, false, 8,  1, 8 },     // last moved within range
        { 10, 16, false, 4, 10, 10 },   // last moved below the first takes the first's value
        { 10, 16, true, 20, 16, 16 },   // first moved above the last takes the last's value
        { 10, 16, true, 16, 16, 16 },   // equal is a one-step sequence
        { 10, 16, true, 1,  1, 16 },
    };

    for (const auto& c : cases)
    {
        PanelSequencer page (&processor());
        setStep (PluginAudioProcessor::sequenceFirstStepId, c.first);
        setStep (PluginAudioProcessor::sequenceLastStepId, c.last);
        page.updateSequencer();
        // Drops what setting up the two steps sent, so the messages read later come from moving
        // the field.
        sentMessages();

        (c.moveFirst ? page.firstStepField() : page.lastStepField()).setValue (c.to, juce::sendNotificationSync);

        // The same result is checked in three places: the preset's sequence, the parameters and
        // the fields. A correction that reached only one of them would let the display and the
        // sound drift apart.
        const auto& sequence = processor().currentPreset->sequence;
        EXPECT_EQ (sequence.firstStep, c.expectedFirst - 1);
        EXPECT_EQ (sequence.lastStep, c.expectedLast - 1);
        EXPECT_EQ (processor().parametersManager.getValue (PluginAudioProcessor::sequenceFirstStepId), (float) c.expectedFirst - 1);
        EXPECT_EQ (processor().parametersManager.getValue (PluginAudioProcessor::sequenceLastStepId), (float) c.expectedLast - 1);
        EXPECT_EQ (page.firstStepField().getValue(), c.expectedFirst);
        EXPECT_EQ (page.lastStepField().getValue(), c.expectedLast);

        const auto sent = sentMessages();
        // Also protects the next line, since back() on an empty vector is undefined. Only the last
        // message has to be the sequence dump; others may come before it.
        ASSERT_FALSE (sent.empty()) << "the sequence goes to the instrument";
        EXPECT_EQ ((int) sent.back().getRawDataSize(), SysexDumps::sequenceDumpSize);
    }
}

//==============================================================================
TEST_F (PageTest, SetupRefillsThePortChoosersKeepingTheChosenTexts)
{
    // The names must be in place before the page is built, because its constructor already fills
    // the choosers.
    processor().midiInputNames = { "In A", "In B" };
    processor().midiOutputNames = { "Out A" };
    PanelSetup page (&processor());

    EXPECT_EQ (page.midiInput_k->getName(), "Midiinputs");
    EXPECT_EQ (page.midiInput_k->getNumItems(), 2);
    // The keyboard controller's chooser has "None" ahead of the ports, so the second port sits at
    // index 2 and the count is one more than the number of ports.
    EXPECT_EQ (page.kbControllerInput_k->getItemText (0), "None");
    EXPECT_EQ (page.kbControllerInput_k->getItemText (2), "In B");
    EXPECT_EQ (page.midiOutput_k->getItemText (0), "Out A");

    page.midiInput_k->setText ("In B", juce::dontSendNotification);
    // "In B" moves from second place to first. The choice has to be found again by its text;
    // keeping the old position would select "In C".
    processor().midiInputNames = { "In B", "In C", "In D" };
    page.fillMidiPortCombos();
    EXPECT_EQ (page.midiInput_k->getNumItems(), 3);
    EXPECT_EQ (page.midiInput_k->getText(), "In B");
    EXPECT_EQ (page.midiInput_k->getSelectedId(), 1);
    EXPECT_EQ (page.kbControllerInput_k->getNumItems(), 4);
}

TEST_F (PageTest, SetupShowsTheStoredSettings)
{
    PanelSetup page (&processor());
    auto& settings = *processor().settingsFile;
    // A listed input: the firmware label shows the version rather than the missing port.
    page.midiInput_k->setText ("Synth", juce::dontSendNotification);

    // A firmware text that reports invalid sysex is still shown, but then the controls stay as
    // they were; for the other two texts they take the stored values.
    struct Case { const char* firmware; const char* firmwareShown; bool controlsRecalled; };
    const Case cases[] = {
        { "1.2.3",             "Firmware 1.2.3", true },
        { "disconnected",      "Disconnected",   true },
        { "Invalid sysex: 12", "Firmware Invalid sysex: 12", false },
    };

    for (const auto& c : cases)
    {
        // The controls start at values that differ from the stored ones, so a recalled control and
        // an untouched one can be told apart.
        child<juce::Slider> (page, "lcd_contrast").setValue (1, juce::dontSendNotification);
        child<juce::ComboBox> (page, "midi_channel_in").setSelectedId (1, juce::dontSendNotification);
        child<juce::Button> (page, "menu_wrap").setToggleState (true, juce::dontSendNotification);

        settings.setValue ("FirmwareVersion", c.firmware);
        settings.setValue ("lcd_contrast", 64);
        settings.setValue ("midi_channel_in", 16);
        settings.setValue ("menu_wrap", "0");
        page.recallSettingsFromPrefs();

        EXPECT_EQ (page.firmwareVersion_l->getText(), c.firmwareShown);
        EXPECT_EQ (child<juce::Slider> (page, "lcd_contrast").getValue(), c.controlsRecalled ? 64.0 : 1.0) << c.firmware;
        EXPECT_EQ (child<juce::ComboBox> (page, "midi_channel_in").getText(), c.controlsRecalled ? "ALL" : "1") << c.firmware;
        // The stored "0" means off and the toggle starts on, hence the negation: off when
        // recalled, still on when not.
        EXPECT_EQ (child<juce::Button> (page, "menu_wrap").getToggleState(), ! c.controlsRecalled) << c.firmware;
    }
}

TEST_F (PageTest, SetupLeavesAToggleAloneWhenNothingIsStored)
{
    PanelSetup page (&processor());
    processor().settingsFile->removeValue ("menu_wrap");
    // Set to on, so that treating the missing key as off would show up as a change.
    child<juce::Button> (page, "menu_wrap").setToggleState (true, juce::dontSendNotification);
    page.recallSettingsFromPrefs();
    EXPECT_TRUE (child<juce::Button> (page, "menu_wrap").getToggleState());
}

//==============================================================================
TEST_F (PageTest, MappingShowsStoredDestinationsTogglesAndTheControllerMap)
{
    auto& settings = *processor().settingsFile;
    settings.setValue ("ext_pitch_map", 101);
    settings.setValue ("ext_vol_map", "0");
    settings.setValue ("ext_gate_map", 2);           // a key without a label
    settings.setValue ("ext_gate_invert", "1");
    settings.setValue ("map_per_preset", "");

    // Clears whatever map the processor came with, so that controller 3 is certain to be unnamed.
    processor().ccMapping.removeAllProperties (nullptr);
    processor().ccMapping.setProperty ("1", "Mod Wheel", nullptr);
    processor().ccMapping.setProperty ("5", "Glide Time", nullptr);
    processor().ccMapping.setProperty ("200", "Filter Cutoff", nullptr);   // no such controller row

    PanelMapping page (&processor());
    // Chooser 3 and the toggle get a state beforehand, because their outcomes are opposite: the
    // recall must clear the chooser, yet leave the toggle as it is.
    page.ccChooser (3)->setText ("Osc1 Level", juce::dontSendNotification);
    page.mapPerPreset_k.setToggleState (true, juce::dontSendNotification);
    page.recallSettingsFromPrefs();

    EXPECT_EQ (page.extPitchMap_k.getText(), "FILT DRV");
    // A combo box also accepts text that is not in its list and then reports id 0. An id above
    // zero shows that a real item was selected.
    EXPECT_GT (page.extPitchMap_k.getSelectedId(), 0);
    EXPECT_EQ (page.extVolMap_k.getText(), " Default");
    EXPECT_EQ (page.extGateMap_k.getText(), "");
    EXPECT_TRUE (page.extGateInvert_k.getToggleState());
    EXPECT_TRUE (page.mapPerPreset_k.getToggleState()) << "an empty setting leaves the toggle";

    struct Case { int controller; const char* shown; };
    for (const auto& c : { Case { 1, "Mod Wheel" }, Case { 5, "Glide Time" }, Case { 3, "" }, Case { 2, "--Reserved--" } })
        EXPECT_EQ (page.ccChooser (c.controller)->getText(), c.shown) << c.controller;

    EXPECT_EQ (page.ccChooser (3)->getSelectedId(), 0) << "a controller the map does not name is unassigned";
    // There is no chooser for controller 0 and the answer is null, so code that walks the
    // controllers from zero must check before using the result.
    EXPECT_EQ (page.ccChooser (0), nullptr);
}

TEST_F (PageTest, MappingGetsItsLookAndClickableTogglesOnFirstShowing)
{
    PanelMapping page (&processor());
    EXPECT_FALSE (page.comboboxesLookSet);
    EXPECT_FALSE (page.extGateInvert_k.getClickingTogglesState());
    // Kept as an address: the checks below compare which look object is in use, not how it draws.
    // The controller choosers must share one object with the destination choosers.
    const auto* before = &page.extPitchMap_k.getLookAndFeel();

    page.setComboboxesLook();
    EXPECT_TRUE (page.extGateInvert_k.getClickingTogglesState());
    EXPECT_TRUE (page.mapPerPreset_k.getClickingTogglesState());
    EXPECT_NE (&page.extPitchMap_k.getLookAndFeel(), before);
    EXPECT_EQ (&page.ccChooser (7)->getLookAndFeel(), &page.extPitchMap_k.getLookAndFeel());
}

//==============================================================================
TEST_F (PageTest, LibrarianMirrorsIntoTheBankFolderAndNamesItsPanes)
{
    PanelLibrarian page (&processor());

    // Nothing in this test creates the folder; building the page has to be enough.
    EXPECT_EQ (page.hardwareBank->bankFolder, DataFolder::hardwareBank());
    EXPECT_TRUE (page.hardwareBank->bankFolder.isDirectory());

    for (const auto* name : { "Presetsbrowser", "PresetsDisplay", "HardwareBank" })
        EXPECT_NO_THROW (child<juce::Component> (page, name)) << name;
}

TEST_F (PageTest, BankListsOnlyPresetFilesInNaturalOrder)
{
    const auto folder = DataFolder::hardwareBank();
    // No librarian page has been built yet to make the folder, so the test does it before writing
    // into it.
    folder.createDirectory();
    writePreset (folder.getChildFile ("10.syx"), "ten");
    writePreset (folder.getChildFile ("9.syx"), "nine");
    // Each of the next three files breaks one rule: a preset with nothing before the extension, a
    // preset with the wrong extension, and a well-named file that is too small.
    writePreset (folder.getChildFile (".syx"), "name too short");
    writePreset (folder.getChildFile ("100.txt"), "not a preset");
    folder.getChildFile ("11.syx").replaceWithText ("too small");

    HardwareBank bank (&processor(), nullptr);
    ASSERT_EQ (bank.files.size(), 2);
    // Natural order compares the numbers, 9 before 10; plain text order would put "10.syx" first.
    EXPECT_EQ (bank.files[0].getFileName(), "9.syx");
    EXPECT_EQ (bank.files[1].getFileName(), "10.syx");
    // Readers and files run in parallel: index 1 is "10.syx" in one and its preset in the other. A
    // change that sorts or filters one list must do the same to the other.
    ASSERT_EQ (bank.readers.size(), 2);
    EXPECT_EQ (bank.readers[1]->getPresetName(), "ten");
}

TEST_F (PageTest, ProgramChangeSelectsTheSlotOnTheReceiveChannel)
{
    struct Case { int slot; int channelSetting; int msb, lsb, program, channel; };
    // A slot is lsb * 128 + program, so 130 is sent as 1 and 2, and 255 as 1 and 127. The stored
    // channel counts from zero, so 3 means channel 4; a setting of 40 is beyond the range and ends
    // at channel 16.
    const Case cases[] = {
        { 0,   0,  0, 0, 0,   1 },
        { 130, 3,  0, 1, 2,   4 },
        { 255, 15, 0, 1, 127, 16 },
        { 17,  40, 0, 0, 17,  16 },
    };

    PanelLibrarian page (&processor());

    for (const auto& c : cases)
    {
        processor().settingsFile->setValue ("midi_channel_in", c.channelSetting);
        page.hardwareBank->sendProgramChange (c.slot);

        const auto sent = sentMessages();
        ASSERT_EQ (sent.size(), 3u) << c.slot;
        // Order matters in MIDI: the two bank select controllers, 0 and 32, only take effect with
        // the program change that follows them.
        EXPECT_TRUE (sent[0].isControllerOfType (0));
        EXPECT_EQ (sent[0].getControllerValue(), c.msb);
        EXPECT_TRUE (sent[1].isControllerOfType (32));
        EXPECT_EQ (sent[1].getControllerValue(), c.lsb);
        EXPECT_TRUE (sent[2].isProgramChange());
        EXPECT_EQ (sent[2].getProgramChangeNumber(), c.program);

        for (const auto& message : sent)
            EXPECT_EQ (message.getChannel(), c.channel) << c.slot;

        EXPECT_EQ (processor().currentPresetNumber, c.slot);
        EXPECT_EQ (page.hardwareBank->activeRow, c.slot);
    }

    // The last case left row 17 active. A negative slot sends nothing and clears the active row.
    page.hardwareBank->sendProgramChange (-1);
    EXPECT_TRUE (sentMessages().empty());
    EXPECT_EQ (page.hardwareBank->activeRow, -1);
}

TEST_F (PageTest, ABankSlotLoadsOnlyWhenTheWholeBankIsMirrored)
{
    // Stops one short of the full bank, leaving out slot 255.
    for (int slot = 0; slot < HardwareBank::numSlots - 1; ++slot)
        writePreset (slotFile (slot), "Slot " + juce::String (slot));

    PanelLibrarian page (&processor());
    auto& bank = *page.hardwareBank;
    const auto nameBefore = processor().currentPreset->getPresetName();

    bank.loadHardwarePreset (40);
    EXPECT_EQ (bank.activeRow, -1) << "a slot that was not loaded does not become the active row";
    EXPECT_EQ (processor().currentPreset->getPresetName(), nameBefore) << "255 slot files are no mirror";

    writePreset (slotFile (255), "Slot 255");
    // The bank read the folder when the page was built, so the file added since is unknown to it
    // until the folder is read again.
    bank.reloadFolder();

    struct Case { int slot; const char* name; float bankNumber; };
    // The expected bank number is the slot divided by 16 in whole numbers: 40 gives 2, 255 gives
    // 15 and 0 gives 0.
    for (const auto& c : { Case { 40, "Slot 40", 2.0f }, Case { 255, "Slot 255", 15.0f }, Case { 0, "Slot 0", 0.0f } })
    {
        bank.loadHardwarePreset (c.slot);
        EXPECT_EQ (bank.activeRow, c.slot);
        EXPECT_EQ (processor().currentPreset->getPresetName(), c.name);
        EXPECT_EQ (processor().parametersManager.getValue (174), c.bankNumber) << c.slot;
    }

    EXPECT_TRUE (sentMessages().empty()) << "a loaded slot is not forwarded";

    // One past the last slot. Unlike a program change to -1, this refused load leaves the active
    // row and the sound from the last case in place.
    bank.loadHardwarePreset (256);
    EXPECT_EQ (bank.activeRow, 0);
    EXPECT_EQ (processor().currentPreset->getPresetName(), "Slot 0");
}

TEST_F (PageTest, PanelSoundGoesToTheEditBufferAndAnEmptyReaderSendsNothing)
{
    PanelLibrarian page (&processor());
    SysexReader preset;
    preset.setPresetName ("Edit me");
    preset.fillMemoryFromPreset();

    page.sendToPanelSound (preset);
    auto sent = sentMessages();
    ASSERT_EQ (sent.size(), 1u);
    // Fatal, because the comparison below reads headerSize bytes straight from the message's raw
    // data.
    ASSERT_EQ ((int) sent[0].getRawDataSize(), SysexDumps::presetDumpSize);
    const auto header = InstrumentMessages::fromText (InstrumentMessages::editBufferHeader);
    EXPECT_EQ (juce::MemoryBlock (sent[0].getRawData(), (size_t) SysexDumps::headerSize),
               juce::MemoryBlock (header.getRawData(), (size_t) header.getRawDataSize()));

    page.sendToPanelSound (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("missing.syx"));
    EXPECT_TRUE (sentMessages().empty());
}

TEST_F (PageTest, AutoSyncStoresTheModifiedSlotsOnlyWhenAutoSendIsOn)
{
    for (int slot = 0; slot < HardwareBank::numSlots; ++slot)
        writePreset (slotFile (slot), "Slot " + juce::String (slot));

    PanelLibrarian page (&processor());
    auto& bank = *page.hardwareBank;
    // Set directly in the array, so that autoSync() finds two slots waiting, one on each side of
    // 128.
    bank.slotModified[3] = bank.slotModified[200] = true;

    page.autoSend_k.setToggleState (false, juce::dontSendNotification);
    page.autoSync();
    EXPECT_TRUE (sentMessages().empty());
    // The flag must survive a sync that sent nothing, or the change would be forgotten before auto
    // send is switched on.
    EXPECT_TRUE (bank.slotModified[3]);
    EXPECT_FALSE (bank.bankInSync);

    page.autoSend_k.setToggleState (true, juce::dontSendNotification);
    page.autoSync();
    const auto sent = sentMessages();
    ASSERT_EQ (sent.size(), 2u);

    struct Case { int slot; juce::uint8 xx, yy; };
    // The slot travels as two bytes, slot / 128 and the remainder: 200 gives 1 and 72, while 3
    // gives 0 and 3.
    const Case cases[] = { { 3, 0, 3 }, { 200, 1, 72 } };

    for (size_t i = 0; i < 2; ++i)
    {
        const auto* bytes = sent[i].getRawData();
        EXPECT_EQ (sent[i].getRawDataSize(), SysexDumps::presetDumpSize);
        EXPECT_EQ (bytes[3], 0x05);
        EXPECT_EQ (bytes[5], cases[i].xx) << cases[i].slot;
        EXPECT_EQ (bytes[6], cases[i].yy) << cases[i].slot;
    }

    EXPECT_FALSE (bank.slotModified[3]);
    EXPECT_FALSE (bank.slotModified[200]);
    EXPECT_TRUE (bank.bankInSync);
}

TEST_F (PageTest, AutoSendRemembersItsStateAndSendsAtOnce)
{
    for (int slot = 0; slot < HardwareBank::numSlots; ++slot)
        writePreset (slotFile (slot), "Slot " + juce::String (slot));

    // Stored before the page exists, because the toggle takes its state from the setting when the
    // page is built.
    processor().settingsFile->setValue ("AutoSend", false);
    PanelLibrarian page (&processor());
    EXPECT_FALSE (page.autoSend_k.getToggleState());
    page.hardwareBank->slotModified[9] = true;
    page.autoSend_k.triggerClick();
    // triggerClick() only posts the click; without running the message loop the button would not
    // have acted yet.
    pumpMessagesFor (50);

    EXPECT_TRUE (processor().settingsFile->getBoolValue ("AutoSend"));
    // Switching the toggle on is enough to send the one modified slot, with no explicit call to
    // autoSync().
    EXPECT_EQ (sentMessages().size(), 1u);

    PanelLibrarian reopened (&processor());
    EXPECT_TRUE (reopened.autoSend_k.getToggleState());
}

TEST_F (PageTest, ConnectingResetsTheConnectionAndAsksForTheGlobals)
{
    PanelLibrarian page (&processor());
    // The flag and the label start in the opposite state, so the checks below show that connecting
    // really reset them.
    page.hardwareConnected = true;
    page.hardwareBank->bankStatus_l.setVisible (true);
    processor().settingsFile->setValue ("midi_channel_in", 5);

    page.connectToHardware();

    EXPECT_FALSE (page.hardwareConnected);
    EXPECT_FALSE (page.hardwareBank->bankStatus_l.isVisible());
    EXPECT_EQ (page.hardwareBank->bankStatus_l.getText(), "HARDWARE DISCONNECTED");

    const auto sent = sentMessages();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_TRUE (sent[0].isAllNotesOff());
    // The stored setting 5 counts from zero, which makes it MIDI channel 6.
    EXPECT_EQ (sent[0].getChannel(), 6);
    EXPECT_TRUE (sameBytes (sent[1], InstrumentMessages::globalsRequest));
}

TEST_F (PageTest, GetClearsTheCancelFlagAndAsksForTheWholeBank)
{
    PanelLibrarian page (&processor());
    page.transferCancelled = true;
    page.get_k.triggerClick();
    pumpMessagesFor (50);

    EXPECT_FALSE (page.transferCancelled);
    auto sent = sentMessages();
    ASSERT_FALSE (sent.empty());
    EXPECT_TRUE (sameBytes (sent.back(), InstrumentMessages::globalsRequest)) << "first the instrument must answer";

    // The bank is asked for a second later, once the instrument has answered.
    page.hardwareConnected = true;
    // Calling the callback with the timer's id saves waiting out the second. The pump above lasts
    // only 50 ms, too short for the real timer to have asked already.
    page.timerCallback (BankTransfers::askTimer);
    sent = sentMessages();
    ASSERT_FALSE (sent.empty());
    EXPECT_TRUE (sameBytes (sent.back(), InstrumentMessages::allPresetsRequest));
}

TEST_F (PageTest, ActiveRowsAreSetAtOnceAndTheTransferEndHidesTheOverlay)
{
    PanelLibrarian page (&processor());
    page.setRowActive (12, 3);
    EXPECT_EQ (page.hardwareBank->activeRow, 12);
    EXPECT_EQ (page.presetsDisplay->activeRow, 3);
    EXPECT_TRUE (page.isTimerRunning (PanelLibrarian::rowRepaintTimer));
    // The timer is meant to fire once and stop itself; 150 ms of messages is enough for that.
    pumpMessagesFor (150);
    EXPECT_FALSE (page.isTimerRunning (PanelLibrarian::rowRepaintTimer));

    page.progressWindow = std::make_unique<ProgressWindow> (&processor());
    page.progressWindow->setVisible (true);
    page.hardwareBank->bankStatus_l.setVisible (true);
    // Called directly instead of posted, so its effects can be checked on the next line without
    // pumping messages.
    page.handleCommandMessage (PanelLibrarian::transferEndedCommand);
    EXPECT_FALSE (page.progressWindow->isVisible());
    EXPECT_FALSE (page.hardwareBank->bankStatus_l.isVisible());
}

TEST_F (PageTest, ModifiedFlagsAreStoredPerSlotBesideTheMirror)
{
    PanelLibrarian page (&processor());
    page.hardwareBank->setSlotModified (7, true);
    page.hardwareBank->setSlotModified (250, true);
    page.hardwareBank->setSlotModified (7, false);

    // The flags are saved through the shared DiskWriter, so pending writes must be finished before
    // the file is read.
    DiskWriter::shared().flush();
    const auto rows = juce::parseXML (page.hardwareBank->bankFolder.getSiblingFile ("modifiedRows.xml"));
    ASSERT_NE (rows, nullptr);
    // The default is true on purpose: a missing entry would fail, so slot 7 must be stored
    // explicitly as false. Slot 250 is read with the default of false, for the same reason.
    EXPECT_FALSE (rows->getBoolAttribute ("7", true));
    EXPECT_TRUE (rows->getBoolAttribute ("250"));
}
