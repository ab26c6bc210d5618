/*
 * Drives the page that assigns MIDI controllers and external control inputs to destinations, and
 * compares what it shows with the bytes sent, the settings, the preset and the state of an
 * emulated instrument. An edit travels from a chooser or button to the instrument; replies come
 * back through the processor's queue, and the page shows them when it is told to recall the
 * settings. Edits and clicks block that refresh for a second, so many tests depend on the order of
 * edit, exchange, recall and end of block. Most tests share a fixture that holds a bare page,
 * while the last two open a whole editor.
 */
#include "CcAssignmentList.h"
#include "Dialogs.h"
#include "InstrumentMessages.h"
#include "MappingLayout.h"
#include "MappingMap.h"
#include "OpenEditor.h"
#include "PanelMapping.h"
#include <thread>

namespace
{
    // Compared letter by letter with the dialog's text, so the empty line and the space before the
    // question mark count.
    const juce::String restoreQuestion = "This will restore all mappings to factory default values.\n\nAre you sure ?";

    // Brings a message into the hex form that sent() returns, so the two can be compared directly.
    juce::String hexOfText (const char* messageText)
    {
        return ProcessorTest::hexOf (InstrumentMessages::fromText (messageText));
    }

    /** Runs the message loop until the condition holds, with a deadline generous for a
        loaded machine; false when it still does not hold then. */
    bool pumpUntil (const std::function<bool()>& condition, int deadlineMilliseconds = 10000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) deadlineMilliseconds;

        while (! condition() && juce::Time::getMillisecondCounter() < end)
            pumpMessagesFor (5);

        // Asked once more after the loop, so a condition that came true during the last pump
        // counts even if the deadline has passed.
        return condition();
    }

    /** A processor with the emulated instrument behind its route and a Mapping page as the
        editor leaves it after the first showing; dialogs are answered by the test. */
    class MappingPageTest : public ProcessorTest
    {
    protected:
        // The responder records each request in asked and answers with acceptDialogs as it stands
        // at that moment, so a test can change the flag between dialogs.
        MappingPageTest()
        {
            Dialogs::setResponder ([this] (const Dialogs::Request& request)
            {
                asked.push_back (request);
                Dialogs::Answer answer;
                answer.accepted = acceptDialogs;
                return answer;
            });

            // Until this call the toggles do not flip and the grid sends nothing. Whatever
            // building the page sent is then taken away, so that the first sent() of a test holds
            // only the test's own messages.
            page->setComboboxesLook();
            takeSent (built);
        }

        // The responder captured this, and the destructor body runs before the members go, so no
        // dialog can reach a destroyed asked.
        ~MappingPageTest() override   { Dialogs::setResponder ({}); }

        PluginAudioProcessor& processor()   { return *built.processor; }
        juce::PropertiesFile& settings()    { return *built.processor->settingsFile; }

        juce::StringArray sent()            { return takeSent (built); }

        /** The replies of the instrument reach the processor and are applied. */
        void exchange()
        {
            // Within a round the order matters: requests must reach the instrument before its
            // replies can be delivered, and the replies must be queued before the processor
            // handles them. Several rounds let messages caused by one round's replies be carried
            // by the next.
            for (int round = 0; round < 4; ++round)
            {
                built.processor->flushMessagesToInstrument();
                instrument.deliverPendingReplies();
                built.processor->handleQueuedIncomingMidi();
                pumpMessagesFor (5);
            }
        }

        // triggerClick only posts a message, so the button's callback does not run until the
        // message loop is pumped.
        void click (juce::Button& button)
        {
            button.triggerClick();
            pumpMessagesFor (20);
        }

        // The synchronous notification means the page has handled the choice when this returns. A
        // text that matches an item selects that item; choosing the item already selected notifies
        // nobody, so tests have to pick something new to see a message.
        void choose (juce::ComboBox& chooser, const juce::String& text)
        {
            chooser.setText (text, juce::sendNotificationSync);
        }

        // Replaces the whole map in the processor without sending it or redrawing the page; a test
        // that wants it shown calls recallSettingsFromPrefs next. The entries keep their order,
        // which is also their order in the mapping message.
        void setMap (std::initializer_list<std::pair<const char*, const char*>> entries)
        {
            processor().ccMapping.removeAllProperties (nullptr);

            for (const auto& [controller, description] : entries)
                processor().ccMapping.setProperty (controller, description, nullptr);
        }

        juce::uint16 presetField (int field)   { return processor().copyOfCurrentPreset().preset[field]; }

        // The order of these members matters. The instrument needs the route and the page needs
        // the processor, both inside built, and since destruction runs backwards the page goes
        // before the processor it points to.
        Built built = build ({ "Quillatern 52" }, { "Quillatern 52" });
        EmulatedInstrument instrument { *built.route };
        std::unique_ptr<PanelMapping> page = std::make_unique<PanelMapping> (built.processor.get());
        std::vector<Dialogs::Request> asked;
        bool acceptDialogs = true;
    };
}

//==============================================================================
TEST_F (MappingPageTest, ControlsSitAtTheirPlacesAndTheGridScrollsVerticallyOnly)
{
    struct Case { juce::Component* control; juce::Rectangle<int> bounds; };
    const Case cases[] = {
        { &page->extPitchMap_k,     { 58, 29, 107, 21 } },  { &page->extVolMap_k,       { 58, 90, 107, 21 } },
        { &page->extGateMap_k,      { 58, 146, 107, 21 } }, { &page->mapPerPreset_k,    { 56, 248, 36, 24 } },
        { &page->extGateInvert_k,   { 97, 189, 36, 24 } },  { &page->restoreDefaults_k, { 137, 248, 36, 24 } },
        { &page->ccViewport,        { 251, 27, 1168, 263 } },
    };

    EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 0, 1440, 328));

    for (const auto& c : cases)
        EXPECT_EQ (c.control->getBounds(), c.bounds) << c.control->getName();

    // The grid is 900 high in a viewport of 263, so it has to scroll vertically. Its width equals
    // the viewport's 1168, of which a 16 pixel scroll bar leaves 1152; the rightmost frames end at
    // 876 + 250 = 1126 and stay in view.
    EXPECT_EQ (page->getMappingMap().getBounds(), juce::Rectangle<int> (0, 0, 1168, 900));
    EXPECT_EQ (page->ccViewport.getScrollBarThickness(), 16);
    EXPECT_TRUE (page->ccViewport.isVerticalScrollBarShown());
    EXPECT_FALSE (page->ccViewport.isHorizontalScrollBarShown());
    EXPECT_EQ (page->ccViewport.getScrollOnDragMode(), juce::Viewport::ScrollOnDragMode::never);
    EXPECT_EQ (page->ccViewport.getViewedComponent(), &page->getMappingMap());

    // Bottom rows of the grid: CC 119 is the 21st line of the fourth column.
    EXPECT_EQ (page->ccFrame (119)->getBounds(), juce::Rectangle<int> (876, 800, 250, 29));
    EXPECT_EQ (page->ccChooser (1)->getBounds(), juce::Rectangle<int> (52, 4, 190, 21));
    EXPECT_EQ (page->ccLabel (1)->getBounds(), juce::Rectangle<int> (5, 6, 40, 18));
}

TEST_F (MappingPageTest, AtHalfSizeTheGridScalesAndTheLowHalvesHideUnderTheirRows)
{
    // Exactly half of 1440 by 328, so each expected value below is half the full-size one, with
    // fractions cut off.
    page->setSize (720, 164);

    // CC 23 heads the second column: 292 / 2 = 146. The frame's height of 29 becomes 14, not 14.5.
    // Its chooser starts 52 / 2 = 26 further right, at 172, and is 190 / 2 = 95 wide.
    EXPECT_EQ (page->ccFrame (23)->getBounds(), juce::Rectangle<int> (146, 0, 125, 14));
    EXPECT_EQ (page->ccChooser (23)->getPosition(), juce::Point<int> (172, 2));
    EXPECT_EQ (page->ccChooser (23)->getWidth(), 95);
    EXPECT_EQ (page->ccChooser (23)->getHeight(), page->extPitchMap_k.getHeight());
    EXPECT_EQ (page->ccViewport.getScrollBarThickness(), 8);
    EXPECT_EQ (page->getMappingMap().getBounds(), juce::Rectangle<int> (0, 0, 584, 450));

    // CC 40 lies exactly under CC 72, which is added later and so drawn above it.
    auto& grid = page->getMappingMap();
    EXPECT_EQ (page->ccFrame (40)->getBounds(), page->ccFrame (72)->getBounds());
    EXPECT_EQ (page->ccChooser (40)->getBounds(), page->ccChooser (72)->getBounds());
    // A child with a higher index is drawn on top, so the frame of CC 72 has to come after the
    // chooser of CC 40 for that chooser to be covered.
    EXPECT_LT (grid.getIndexOfChildComponent (page->ccChooser (40)), grid.getIndexOfChildComponent (page->ccFrame (72)));
}

TEST_F (MappingPageTest, EachKindOfControllerGetsItsItemsAndState)
{
    struct Case { int controller; int items; bool enabled; const char* text; const char* whenNothing; };
    // The two texts differ: one is what the chooser holds after a recall, the other its
    // placeholder while nothing is selected. An assignable chooser has 133 items, "--Unassigned--"
    // and 132 destinations.
    const Case cases[] = {
        { 1,   133, true,  "",             "--Unassigned--" },
        { 119, 133, true,  "",             "--Unassigned--" },
        { 2,   0,   false, "--Reserved--", "--Reserved--" },
        { 101, 0,   false, "--Reserved--", "--Reserved--" },
        { 32,  1,   false, "",             "--Disabled--" },
        { 63,  1,   false, "",             "--Disabled--" },
    };

    for (const auto& c : cases)
    {
        const auto& chooser = *page->ccChooser (c.controller);
        EXPECT_EQ (chooser.getNumItems(), c.items) << c.controller;
        EXPECT_EQ (chooser.isEnabled(), c.enabled) << c.controller;
        EXPECT_EQ (chooser.getName(), juce::String (c.controller));
        EXPECT_EQ (page->ccFrame (c.controller)->getName(), juce::String (c.controller));
        EXPECT_EQ (page->ccLabel (c.controller)->getText(), juce::String (c.controller));
        bool clicks = true, childClicks = true;
        page->ccLabel (c.controller)->getInterceptsMouseClicks (clicks, childClicks);
        EXPECT_FALSE (clicks || childClicks) << "clicks go through to the frame";
        EXPECT_EQ (chooser.getTextWhenNothingSelected(), c.whenNothing) << c.controller;
    }

    // Before the recall only the placeholder was checked; afterwards the reserved choosers must
    // hold "--Reserved--" as their actual text.
    page->recallSettingsFromPrefs();

    for (const auto& c : cases)
    {
        if (c.controller == 2 || c.controller == 101)
        {
            EXPECT_EQ (page->ccChooser (c.controller)->getText(), c.text) << c.controller;
        }
    }

    // IDs do not follow the index evenly: the first item has ID 1, ID 2 is left out, and the
    // destinations run from index 1 with ID 3 to index 132 with ID 134.
    const auto& assignable = *page->ccChooser (7);
    EXPECT_EQ (assignable.getItemText (0), "--Unassigned--");
    EXPECT_EQ (assignable.getItemId (0), 1);
    EXPECT_EQ (assignable.getItemText (1), "Mod Wheel");
    EXPECT_EQ (assignable.getItemId (1), 3);
    EXPECT_EQ (assignable.getItemText (132), "Ratchet Count");
    EXPECT_EQ (assignable.getItemId (132), 134);

    // Counts controllers by kind, which relies on the enum's values being 0, 1 and 2. The expected
    // counts add up to 77 + 10 + 32 = 119, so no controller from 1 to 119 is left over.
    int kinds[3] = {};
    for (int controller = 1; controller <= 119; ++controller)
        ++kinds[(int) CcAssignmentList::kindOf (controller)];

    EXPECT_EQ (kinds[(int) CcAssignmentList::Kind::assignable], 77);
    EXPECT_EQ (kinds[(int) CcAssignmentList::Kind::reserved], 10);
    EXPECT_EQ (kinds[(int) CcAssignmentList::Kind::disabled], 32);
    // Controllers outside 1 to 119 have no chooser, so code that takes a controller number from
    // elsewhere has to check for null.
    EXPECT_EQ (page->ccChooser (0), nullptr);
    EXPECT_EQ (page->ccChooser (120), nullptr);
}

TEST_F (MappingPageTest, TheCvChoosersHoldTheirListsInOrder)
{
    EXPECT_EQ (page->extPitchMap_k.getNumItems(), 92);
    EXPECT_EQ (page->extVolMap_k.getNumItems(), 92);
    EXPECT_EQ (page->extGateMap_k.getNumItems(), 35);

    struct Case { juce::ComboBox* chooser; int id; const char* label; };
    // Leading blanks are part of the labels. They are compared exactly, so " Default" without its
    // blank would match nothing.
    const Case cases[] = {
        { &page->extPitchMap_k, 1, " Default" }, { &page->extPitchMap_k, 13, "  SUB ON" },
        { &page->extPitchMap_k, 92, "ST1 RSET" }, { &page->extVolMap_k, 7, "OSC1 LEV" },
        { &page->extGateMap_k, 2, "ARP SYNC" }, { &page->extGateMap_k, 35, "SUST PED" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.chooser->getItemText (c.chooser->indexOfItemId (c.id)), c.label) << c.id;

    // Every item is a label the processor knows, so each choice finds its key.
    for (auto* chooser : { &page->extPitchMap_k, &page->extGateMap_k })
        for (int i = 0; i < chooser->getNumItems(); ++i)
        {
            bool known = false;
            // cvSpecialValues holds labels under their keys, so looking for a label means walking
            // through the values.
            for (int p = 0; p < processor().cvSpecialValues.getNumProperties(); ++p)
                known = known || processor().cvSpecialValues[processor().cvSpecialValues.getPropertyName (p)].toString() == chooser->getItemText (i);

            EXPECT_TRUE (known) << chooser->getItemText (i);
        }
}

//==============================================================================
TEST_F (MappingPageTest, ACvChoiceSendsStoresAndWritesThePresetField)
{
    // In the bytes, the one after 23 is the setting's number and the next two hold the key in
    // 7-bit halves, high half first. For "ST1 RSET", 37 is setting 55 and 01 7E is 1 x 128 + 126 =
    // 254. The emulated instrument keeps a setting four words further on, so 55 lands in word 59.
    struct Case { juce::ComboBox* chooser; const char* label; const char* bytes; int key; int field; int word; };
    const Case cases[] = {
        { &page->extVolMap_k,   "OSC1 LEV", "F0040C2336005900F7", 89,  180, 58 },
        { &page->extPitchMap_k, "ST1 RSET", "F0040C2337017E00F7", 254, 179, 59 },
        { &page->extPitchMap_k, "FILT RES", "F0040C2337006400F7", 100, 179, 59 },
        { &page->extGateMap_k,  "SUST PED", "F0040C2338017C00F7", 252, 181, 60 },
    };

    for (const auto& c : cases)
    {
        choose (*c.chooser, c.label);
        EXPECT_EQ (sent(), juce::StringArray (c.bytes)) << c.label;
        // The chooser's component name doubles as its key in the settings, so renaming a component
        // would lose the stored choice.
        EXPECT_EQ (settings().getValue (c.chooser->getName()), juce::String (c.key)) << c.label;
        EXPECT_EQ (presetField (c.field), c.key) << c.label;
        EXPECT_EQ (instrument.globals[(size_t) c.word], c.key) << c.label;
        EXPECT_TRUE (page->isRefreshBlocked()) << "a choice blocks refreshes as a click does";
    }

    EXPECT_FALSE (settings().needsToBeSaved()) << "every write is saved at once";
}

TEST_F (MappingPageTest, TheTogglesSendStoreAndTheGateInvertGoesIntoThePreset)
{
    // Two clicks are checked because the message has to carry the new state: 1 after the first and
    // 0 after the second.
    click (page->extGateInvert_k);
    EXPECT_EQ (sent(), juce::StringArray ("F0040C2339000100F7"));
    EXPECT_EQ (settings().getValue ("ext_gate_invert"), "1");
    EXPECT_EQ (presetField (182), 1);

    click (page->extGateInvert_k);
    EXPECT_EQ (sent(), juce::StringArray ("F0040C2339000000F7"));
    EXPECT_EQ (settings().getValue ("ext_gate_invert"), "0");
    EXPECT_EQ (presetField (182), 0);

    // The gate invert field is 0 at this point, so if the other toggle, now switched to 1, wrote
    // to the same field, the comparison below would show it.
    const auto fieldBefore = presetField (182);
    click (page->mapPerPreset_k);
    EXPECT_EQ (sent(), juce::StringArray ("F0040C233A000100F7"));
    EXPECT_EQ (settings().getValue ("map_per_preset"), "1");
    EXPECT_EQ (presetField (182), fieldBefore);
    EXPECT_TRUE (page->isRefreshBlocked());
}

TEST_F (MappingPageTest, AnOlderHostChangeNeverComesBackOverTheMusiciansChoice)
{
    // A real second thread makes the processor see the call as coming from outside the message
    // thread. The join guarantees that the change has been made, though not yet applied, before
    // the test goes on.
    const auto fromTheAudioThread = [this] (int id, float value) { std::thread ([this, id, value] { processor().setParameter (id, value); }).join(); };
    const auto afterTheNextRound = [this] (int field)
    {
        juce::MemoryBlock state;
        processor().getStateInformation (state);   // applies what the host left waiting
        return presetField (field);
    };

    // The host's change comes first and is still waiting when FILT RES is chosen. Applying the
    // waiting change afterwards must not replace key 100 in the preset.
    fromTheAudioThread (167, 0.25f);
    choose (page->extPitchMap_k, "FILT RES");
    EXPECT_EQ (afterTheNextRound (179), 100);

    // Here the host's change to 1 falls between two clicks. The second click switches the toggle
    // off again and is the latest change, so the field must end at 0.
    click (page->extGateInvert_k);
    fromTheAudioThread (170, 1.0f);
    click (page->extGateInvert_k);
    EXPECT_EQ (afterTheNextRound (182), 0);
}

TEST_F (MappingPageTest, BeforeTheFirstShowingTheTogglesDoNotToggleAndTheGridIsSilent)
{
    // A page that has not had setComboboxesLook called, unlike the fixture's own.
    PanelMapping unshown (&processor());
    click (unshown.extGateInvert_k);
    EXPECT_FALSE (unshown.extGateInvert_k.getToggleState());
    // The click does send, but with the unflipped state, hence value 0.
    EXPECT_EQ (sent(), juce::StringArray ("F0040C2339000000F7"));

    choose (*unshown.ccChooser (7), "Filter Cutoff");
    EXPECT_TRUE (sent().isEmpty());

    unshown.setComboboxesLook();
    EXPECT_TRUE (unshown.comboboxesLookSet);
    // A different destination than before: the chooser already holds "Filter Cutoff", and choosing
    // that again would cause no notification to observe.
    choose (*unshown.ccChooser (7), "Glide Time");
    EXPECT_EQ (sent().size(), 1);
}

TEST_F (MappingPageTest, TheRefreshShowsStoredDestinationsAsTheirLabels)
{
    // The shown text and the selection are checked separately, since a chooser can display a label
    // that is not among its items and then has selected ID 0. A null stored value removes the key
    // altogether, which is not the same as storing an empty text.
    struct Case { const char* key; const char* stored; juce::ComboBox* chooser; const char* shown; bool selected; };
    const Case cases[] = {
        { "ext_gate_map",  "100", &page->extGateMap_k,  "FILT RES", false },  // a pitch label, not a gate item
        { "ext_gate_map",  "252", &page->extGateMap_k,  "SUST PED", true },
        { "ext_pitch_map", "2",   &page->extPitchMap_k, "",         false },  // a key without a label
        { "ext_pitch_map", "",    &page->extPitchMap_k, " Default", true },
        { "ext_vol_map",   nullptr, &page->extVolMap_k, " Default", true },   // missing
        { "ext_vol_map",   "junk",  &page->extVolMap_k, " Default", true },
    };

    for (const auto& c : cases)
    {
        if (c.stored == nullptr)
            settings().removeValue (c.key);
        else
            settings().setValue (c.key, c.stored);

        page->recallSettingsFromPrefs();
        EXPECT_EQ (c.chooser->getText(), c.shown) << c.key << " = " << (c.stored == nullptr ? "missing" : c.stored);
        EXPECT_EQ (c.chooser->getSelectedId() > 0, c.selected) << c.key;
    }

    EXPECT_TRUE (sent().isEmpty()) << "a refresh sends nothing";

    struct Toggle { const char* stored; bool before, after; };
    // For "1" and "0" the toggle starts in the opposite state, so passing proves that the recall
    // changed it. An empty value leaves the toggle as it was.
    for (const auto& t : { Toggle { "1", false, true }, Toggle { "0", true, false }, Toggle { "", true, true } })
    {
        page->extGateInvert_k.setToggleState (t.before, juce::dontSendNotification);
        settings().setValue ("ext_gate_invert", t.stored);
        page->recallSettingsFromPrefs();
        EXPECT_EQ (page->extGateInvert_k.getToggleState(), t.after) << "'" << t.stored << "'";
    }
}

//==============================================================================
TEST_F (MappingPageTest, AClickBlocksRefreshesForASecondAndTheSkippedOneIsAskedForAtTheEnd)
{
    // Neither action sends anything itself, so the requests that appear later can only come from
    // the end of the block.
    struct Case { const char* what; std::function<void()> act; int reported; const char* shown; };
    const Case cases[] = {
        { "a CC frame", [this] { click (*page->ccFrame (23)); }, 101, "FILT DRV" },
        { "a cancelled restore", [this] { acceptDialogs = false; click (page->restoreDefaults_k); }, 100, "FILT RES" },
    };

    for (const auto& c : cases)
    {
        // Puts the pitch input back to " Default" while refreshes still work, which gives each
        // case the same start and makes a refresh that slips through visible.
        settings().setValue ("ext_pitch_map", juce::var (0));
        page->recallSettingsFromPrefs();
        ASSERT_FALSE (page->isRefreshBlocked());
        sent();

        c.act();
        EXPECT_TRUE (page->isRefreshBlocked()) << c.what;
        EXPECT_TRUE (sent().isEmpty()) << c.what;

        // The instrument reports a new pitch destination during the block. The exchange brings it
        // to the processor, but the recall that would show it has to be skipped and remembered.
        instrument.changeSetting (55, c.reported);
        exchange();
        page->recallSettingsFromPrefs();
        EXPECT_EQ (page->extPitchMap_k.getText(), " Default") << c.what << ": the refresh waits";

        pumpMessagesFor (300);
        EXPECT_TRUE (page->isRefreshBlocked()) << c.what << ": still within the second";

        // Ending the block must not redraw from the settings, which may be older than an edit. The
        // page asks the instrument for its globals and its mapping instead, and the next recall
        // shows the answer.
        ASSERT_TRUE (pumpUntil ([this] { return ! page->isRefreshBlocked(); })) << c.what;
        EXPECT_EQ (page->extPitchMap_k.getText(), " Default") << c.what << ": nothing is shown from what is stored";
        EXPECT_EQ (sent(), juce::StringArray (hexOfText (InstrumentMessages::globalsRequest),
                                               hexOfText (InstrumentMessages::mappingRequest))) << c.what;

        exchange();
        page->recallSettingsFromPrefs();
        EXPECT_EQ (page->extPitchMap_k.getText(), c.shown) << c.what << ": the answer shows what was skipped";
    }

    // A choice blocks as a click does.
    choose (*page->ccChooser (7), "Glide Time");
    EXPECT_TRUE (page->isRefreshBlocked());
    // Key 102 is stored but never shown: "FILT RES" is what the last case left in the chooser, and
    // the block started by the choice keeps it there.
    settings().setValue ("ext_pitch_map", 102);
    page->recallSettingsFromPrefs();
    EXPECT_EQ (page->extPitchMap_k.getText(), "FILT RES") << "the refresh waits";
}

TEST_F (MappingPageTest, AnAnswerOlderThanAnEditDoesNotUndoItOnceTheBlockIsOver)
{
    // Each case separates what the page displays from what the settings, the processor and the
    // instrument hold, because an old answer could undo either one alone.
    struct Case { const char* what; std::function<void()> edit; std::function<bool()> editShown, editKept; };
    const Case cases[] = {
        { "gate invert",
          [this] { click (page->extGateInvert_k); },
          [this] { return page->extGateInvert_k.getToggleState(); },
          [this] { return settings().getIntValue ("ext_gate_invert") == 1 && instrument.getSetting (57) == 1; } },
        { "map per preset",
          [this] { click (page->mapPerPreset_k); },
          [this] { return page->mapPerPreset_k.getToggleState(); },
          [this] { return settings().getIntValue ("map_per_preset") == 1 && instrument.getSetting (58) == 1; } },
        { "a CC within the block",
          [this] { click (*page->ccFrame (74)); choose (*page->ccChooser (74), "Filter Cutoff"); },
          [this] { return page->ccChooser (74)->getText() == "Filter Cutoff"; },
          [this] { return processor().ccMapping["74"].toString() == "Filter Cutoff" && instrument.controlChangeMap[74] == 98; } },
        { "a CC chosen in its chooser alone",
          [this] { choose (*page->ccChooser (75), "Filter Resonance"); },
          [this] { return page->ccChooser (75)->getText() == "Filter Resonance"; },
          [this] { return processor().ccMapping["75"].toString() == "Filter Resonance" && instrument.controlChangeMap[75] == 99; } },
        { "the pitch input",
          [this] { choose (page->extPitchMap_k, "FILT DRV"); },
          [this] { return page->extPitchMap_k.getText() == "FILT DRV"; },
          [this] { return settings().getIntValue ("ext_pitch_map") == 101 && presetField (179) == 101 && instrument.getSetting (55) == 101; } },
    };

    for (const auto& c : cases)
    {
        // Asked for as the page is shown; the instrument answers before the edit reaches it.
        processor().requestGlobal();
        // Both requests are queued ahead of the edit, so the answers carry the values from before
        // it.
        processor().requestMapping();
        c.edit();
        // Stopping the timer does not lift the block; it only keeps it from running out while
        // messages are pumped on a slow machine.
        page->stopTimer (PanelMapping::editGuardTimer);   // the test ends the second itself
        exchange();
        page->recallSettingsFromPrefs();   // the editor's refresh after the answers
        EXPECT_TRUE (page->isRefreshBlocked()) << c.what;
        EXPECT_TRUE (c.editShown()) << c.what << ": the refresh waits";

        // Called directly, this ends the block and asks the instrument again, as a recall was
        // skipped above. By then the instrument has the edit, so the new answer confirms it. That
        // is why editKept is checked only after this exchange.
        page->timerCallback (PanelMapping::editGuardTimer);
        exchange();
        page->recallSettingsFromPrefs();   // the editor's refresh after any new answer

        EXPECT_TRUE (c.editShown()) << c.what;
        EXPECT_TRUE (c.editKept()) << c.what;
    }

    click (*page->ccFrame (23));
    sent();
    page->timerCallback (PanelMapping::editGuardTimer);
    EXPECT_TRUE (sent().isEmpty()) << "a block that put off no refresh asks for nothing";
}

//==============================================================================
TEST_F (MappingPageTest, RestoreAsksThenSendsInOrderAndResetsTheInputsUnlessTheyFollowThePreset)
{
    const auto globals = hexOfText (InstrumentMessages::globalsRequest);
    const auto mapping = hexOfText (InstrumentMessages::mappingRequest);

    // The last byte before F7 in the restore message is the stored sysex_id, 12 as 0C, or 0 when
    // the setting is missing.
    struct Case { const char* sysexId; bool perPreset; juce::StringArray expected; };
    const Case cases[] = {
        { "12",    true,  { "F0040C187D000000000000000000010CF7", globals, mapping } },
        { nullptr, true,  { "F0040C187D0000000000000000000100F7", globals, mapping } },
        // Off: the inputs not on the default yet (pitch and gate) send key 0 after the requests.
        { "12",    false, { "F0040C187D000000000000000000010CF7", globals, mapping,
                            "F0040C2337000000F7", "F0040C2338000000F7" } },
    };

    for (const auto& c : cases)
    {
        if (c.sysexId == nullptr)
            settings().removeValue ("sysex_id");
        else
            settings().setValue ("sysex_id", c.sysexId);

        page->mapPerPreset_k.setToggleState (c.perPreset, juce::dontSendNotification);
        // Each case starts with pitch and gate away from the default and volume already on it.
        // With the per-preset toggle off, only the first two have something to reset, so no
        // message for setting 54 is expected.
        choose (page->extPitchMap_k, "FILT RES");
        choose (page->extVolMap_k, " Default");
        choose (page->extGateMap_k, "SUST PED");
        sent();
        asked.clear();

        click (page->restoreDefaults_k);
        // The dialog's answer arrives through the message loop after the click, so more time is
        // pumped before the messages are read.
        pumpMessagesFor (50);

        EXPECT_EQ (sent(), c.expected) << (c.sysexId == nullptr ? "missing" : c.sysexId) << (c.perPreset ? " per preset" : "");
        ASSERT_EQ (asked.size(), 1u);
        EXPECT_EQ (asked.front().kind, Dialogs::Kind::okCancel);
        EXPECT_EQ (asked.front().title, "Warning");
        EXPECT_EQ (asked.front().text, restoreQuestion);
    }

    // The fallback of -1 tells a stored 0 from a missing entry. Both checks rest on the last case,
    // the one with the toggle off.
    EXPECT_EQ (settings().getIntValue ("ext_pitch_map", -1), 0);
    EXPECT_EQ (page->extGateMap_k.getText(), " Default");
}

TEST_F (MappingPageTest, ARestoreAnsweredAfterThePageHasGoneDoesNothing)
{
    // Calling the handler directly asks the question without pumping the message loop, so the page
    // can be destroyed before the answer is delivered. The answer's callback must then notice that
    // the page is gone.
    page->buttonClicked (&page->restoreDefaults_k);   // asked; the answer is on its way
    ASSERT_EQ (asked.size(), 1u);
    page.reset();
    pumpMessagesFor (50);

    EXPECT_TRUE (sent().isEmpty());
}

//==============================================================================
TEST_F (MappingPageTest, MovingADescriptionLeavesItsOldControllerUnassignedOnTheInstrumentToo)
{
    setMap ({ { "19", "Filter Cutoff" }, { "7", "Output Volume" }, { "73", "Arp Run" } });
    page->recallSettingsFromPrefs();
    EXPECT_EQ (page->ccChooser (73)->getText(), "Arp Run") << "a text that is no entry shows as it is";
    EXPECT_EQ (page->ccChooser (73)->getSelectedId(), 0);

    // A destination belongs to one controller at a time, so this takes it from CC 19. The message
    // sends the map as groups of three bytes: the controller, then ID plus one in 7-bit halves,
    // high half first. ID 148 becomes 149 = 1 x 128 + 21, sent as 01 15, and ID 98 becomes 99,
    // sent as 00 63.
    choose (*page->ccChooser (74), "Filter Cutoff");

    // Header, then CC 19 unassigned (value 1), CC 7 Output Volume (ID 148), CC 74 Filter
    // Cutoff (ID 98); "Arp Run" names no parameter and stays out.
    EXPECT_EQ (sent(), juce::StringArray ("F0040C180000000000000000000001" "00" "130001" "070115" "4A0063" "F7"));
    EXPECT_EQ (processor().ccMapping["19"].toString(), "");
    EXPECT_TRUE (processor().ccMapping.hasProperty ("19")) << "the entry stays, unassigned";
    EXPECT_EQ (processor().ccMapping["74"].toString(), "Filter Cutoff");

    // The grid shows the new map at once.
    EXPECT_EQ (page->ccChooser (19)->getText(), "");
    EXPECT_EQ (page->ccChooser (19)->getSelectedId(), 0);
    EXPECT_EQ (page->ccChooser (74)->getText(), "Filter Cutoff");

    // The instrument holds the plain ID, one less than the value sent, so 0 stands for unassigned.
    EXPECT_EQ (instrument.controlChangeMap[74], 98);
    EXPECT_EQ (instrument.controlChangeMap[19], 0);

    // The instrument's own map comes back and becomes the processor's and the settings'.
    processor().requestMapping();
    exchange();
    EXPECT_EQ (processor().ccMapping["74"].toString(), "Filter Cutoff");
    EXPECT_EQ (processor().ccMapping["19"].toString(), "");
    // The settings keep the map as one XML element with the controller numbers as attribute names.
    const auto stored = settings().getXmlValue ("CCMAPPING");
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getStringAttribute ("74"), "Filter Cutoff");
    EXPECT_EQ (stored->getStringAttribute ("19"), "");

    page->recallSettingsFromPrefs();
    EXPECT_EQ (page->ccChooser (74)->getText(), "Filter Cutoff");
    EXPECT_EQ (page->ccChooser (19)->getText(), "");
    EXPECT_EQ (page->ccChooser (19)->getTextWhenNothingSelected(), "--Unassigned--");
}

TEST_F (MappingPageTest, ChoosingUnassignedTouchesNoOtherControllerAndIsSentAsValueOne)
{
    // CC 5 and CC 9 are unassigned already. The search for another controller with the same
    // destination must not take their empty text for a match with the new choice.
    setMap ({ { "5", "" }, { "7", "Output Volume" }, { "9", "" } });
    page->recallSettingsFromPrefs();

    choose (*page->ccChooser (7), "--Unassigned--");

    // Although "--Unassigned--" is an item with ID 1, choosing it ends with nothing selected, so
    // the placeholder is what appears.
    EXPECT_EQ (page->ccChooser (7)->getSelectedId(), 0);
    EXPECT_EQ (page->ccChooser (7)->getText(), "");
    EXPECT_EQ (processor().ccMapping.getNumProperties(), 3);
    EXPECT_EQ (processor().ccMapping["7"].toString(), "");
    EXPECT_EQ (sent(), juce::StringArray ("F0040C180000000000000000000001" "00" "050001" "070001" "090001" "F7"));
}

TEST_F (MappingPageTest, ThePageNeverWritesTheMapToTheSettings)
{
    // The choice changes the processor's map at once, but the settings must stay as they are until
    // the instrument has reported its own map.
    const auto before = settings().getValue ("CCMAPPING");
    choose (*page->ccChooser (74), "Filter Cutoff");
    EXPECT_EQ (settings().getValue ("CCMAPPING"), before);

    // Once the edit is over the instrument's own map is asked for and stored.
    page->timerCallback (PanelMapping::editGuardTimer);
    exchange();
    const auto stored = settings().getXmlValue ("CCMAPPING");
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getStringAttribute ("74"), "Filter Cutoff");
}

TEST_F (MappingPageTest, DuringTheBlockTheGridStillShowsWhatThePageWrote)
{
    setMap ({ { "19", "Filter Cutoff" } });
    page->recallSettingsFromPrefs();
    // The click starts the block before the choice is made. What the page writes itself has to
    // appear all the same, including the cleared CC 19.
    click (*page->ccFrame (74));
    ASSERT_TRUE (page->isRefreshBlocked());

    choose (*page->ccChooser (74), "Filter Cutoff");
    EXPECT_EQ (page->ccChooser (19)->getText(), "");
    EXPECT_EQ (page->ccChooser (74)->getText(), "Filter Cutoff");
    // One message in all: the click sends nothing, and redrawing the choosers must not count as
    // further choices.
    EXPECT_EQ (sent().size(), 1);
}

TEST_F (MappingPageTest, EntriesForReservedOrUnknownControllersChangeNothingShown)
{
    // Mixes reserved controllers, a number beyond 119, a name that is no number, and CC 40, whose
    // row lies hidden under CC 72.
    setMap ({ { "2", "Mod Wheel" }, { "64", "Glide On" }, { "99", "Arp Rate" }, { "200", "Filter Cutoff" },
              { "x1", "Glide Time" }, { "40", "Osc1 Level" }, { "72", "Mod2 Source" } });
    page->recallSettingsFromPrefs();

    for (int controller : { 2, 6, 64, 68, 96, 97, 98, 99, 100, 101 })
        EXPECT_EQ (page->ccChooser (controller)->getText(), "--Reserved--") << controller;

    // CC 1 stays empty although the map has an entry called "x1".
    EXPECT_EQ (page->ccChooser (1)->getText(), "");
    EXPECT_EQ (page->ccChooser (40)->getText(), "Osc1 Level") << "only the hidden row";
    EXPECT_EQ (page->ccChooser (72)->getText(), "Mod2 Source");
}

//==============================================================================
TEST_F (ProcessorTest, AfterARestoreTheMappingPageShowsTheInstrumentsFactoryMappings)
{
    OpenEditor c;
    auto& settings = *c.built.processor->settingsFile;
    settings.setValue ("map_per_preset", "1");
    c.instrument.globals[59] = 100;        // ext_pitch_map: FILT RES
    c.instrument.globals[62] = 1;          // map_per_preset: the page leaves the choosers to the reply
    // Both controllers start away from their factory destinations, which makes the effect of the
    // restore visible.
    c.instrument.controlChangeMap[19] = 0;
    c.instrument.controlChangeMap[74] = 98;

    Dialogs::setResponder ([] (const Dialogs::Request&) { Dialogs::Answer answer; answer.accepted = true; return answer; });
    auto& editor = c.open();
    editor.findButton ("showMapping_k")->triggerClick();
    auto& page = *editor.mappingPage;

    // Waits until the instrument's first answers are on the page. Only then does the later change
    // to " Default" prove that the restore caused it.
    ASSERT_TRUE (c.runUntil ([&] { return page.extPitchMap_k.getText() == "FILT RES"
                                         && page.ccChooser (74)->getText() == "Filter Cutoff"; }));
    EXPECT_EQ (page.ccChooser (19)->getText(), "");

    page.restoreDefaults_k.triggerClick();

    // The restored values have to travel from the instrument through the processor to the page, so
    // the check waits for all three rather than reading them straight after the click.
    EXPECT_TRUE (c.runUntil ([&] { return page.extPitchMap_k.getText() == " Default"
                                        && page.ccChooser (19)->getText() == "Filter Cutoff"
                                        && page.ccChooser (74)->getText() == "Osc1 Octave"; }));
    EXPECT_EQ (c.requestsReceived (0x18, 0x7D), 1);
    EXPECT_EQ (settings.getIntValue ("ext_pitch_map", -1), 0);
    Dialogs::setResponder ({});
}

TEST_F (ProcessorTest, AnEditorWhoseMappingPageWasShownClosesCleanly)
{
    OpenEditor c;
    auto& editor = c.open();
    editor.findButton ("showMapping_k")->triggerClick();
    c.run (100);
    // Gives the chooser some use before closing, so its look and its text are not just in their
    // initial state when the editor is destroyed.
    editor.mappingPage->ccChooser (7)->setText ("Glide Time", juce::sendNotificationSync);
    c.run (1000);   // the gestures of values the instrument reported have ended

    // In a Debug build a look destroyed while a chooser or scroll bar still uses it asserts.
    // The settings file's CC map keeps numbers as attribute names, which the XML parser of
    // a Debug build asserts on at every save; that form is the file's and is left out here.
    testing::internal::CaptureStderr();
    c.close();
    const auto errors = juce::StringArray::fromLines (testing::internal::GetCapturedStderr());

    // Other output on stderr is ignored. An assertion is accepted only if its line names
    // juce_XmlElement.cpp; one from anywhere else fails the test.
    for (const auto& line : errors)
    {
        if (line.contains ("JUCE Assertion failure"))
        {
            EXPECT_TRUE (line.contains ("juce_XmlElement.cpp")) << line;
        }
    }
}
