/*
 * Drives the sequencer page of the plug-in from its widgets and checks where each edit ends up: in
 * the preset's sequence, in the host's parameters and in the sysex sent out. A fixture owns a
 * processor with a recording MIDI route and a page on top of it; a test sets a control, pumps the
 * message loop where work is posted, then reads the preset and drains the route. Some tests put an
 * emulated instrument on the route instead, so that dumps, echoes and replies run in both
 * directions. The file tests extend the fixture with a responder that answers dialogs and a
 * temporary folder. Draining matters throughout, because the dump counts cover only what was sent
 * since the last drain.
 */
#include <unistd.h>
#include "AutomationTimers.h"
#include "Dialogs.h"
#include "EmulatedInstrument.h"
#include "FileChooserPanel.h"
#include "KeyboardInput.h"
#include "MessagePump.h"
#include "PanelSequencer.h"
#include "PointerInput.h"
#include "ProcessorFixture.h"
#include "SysexDumps.h"

namespace
{
    // Looks at direct children only and returns the first one that matches in both name and type;
    // a child of the right name but another type is passed over. It throws instead of returning
    // null, so a renamed control fails the test with its name in the message.
    template <typename Type>
    Type& named (juce::Component& parent, const juce::String& name)
    {
        for (auto* c : parent.getChildren())
            if (c->getName() == name)
                if (auto* typed = dynamic_cast<Type*> (c))
                    return *typed;

        throw std::runtime_error (("no child " + name).toStdString());
    }

    /** Holds modifier keys down for the life of the object. */
    struct HeldModifiers
    {
        // Overwrites JUCE's global modifier state, which widgets read while they handle a change.
        explicit HeldModifiers (int flags)   { juce::ModifierKeys::currentModifiers = juce::ModifierKeys (flags); }
        // Clears all modifiers and does not bring back an earlier state, so two of these must not
        // overlap.
        ~HeldModifiers()                     { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }
    };

    // Recognises a sequence dump by its length alone, so single parameter messages sent alongside
    // it are not counted.
    int sequenceDumps (const std::vector<juce::MidiMessage>& sent)
    {
        return (int) std::count_if (sent.begin(), sent.end(),
                                    [] (const juce::MidiMessage& m) { return m.getRawDataSize() == SysexDumps::sequenceDumpSize; });
    }
}

// Each test gets its own processor and page, so no edit carries over from one test to the next.
class SequencerPageTest : public ProcessorTest
{
public:
    // Leaves the page filled and the route empty, so the first count in a test covers only that
    // test's own edits.
    SequencerPageTest()
    {
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions return from the function
        // and cannot be used in a constructor.
        EXPECT_TRUE (p.openMidiOut ("Synth", false));
        page.updateSequencer();
        sent();
    }

    // The responder outlives a single test, and those set by tests capture the fixture, so it is
    // removed before the fixture goes.
    ~SequencerPageTest() override   { Dialogs::setResponder ({}); }

    // Returns what was sent since the last call. It flushes first, so that pending edits count now
    // and not in the next call, and then empties the route. A test that wants a fresh count calls
    // it and ignores the result.
    std::vector<juce::MidiMessage> sent()
    {
        p.flushMessagesToInstrument();
        auto messages = std::move (built.route->sent);
        // A moved-from vector has an unspecified content, so it is cleared explicitly before it
        // collects again.
        built.route->sent.clear();
        return messages;
    }

    // This and the two helpers below dereference what the lookup returns, so the name has to be in
    // the layout table and, for the two below, the child has to be of the requested kind.
    juce::Component& place (const char* name)   { return *page.childForPlace (name); }
    juce::Button& button (const char* name)     { return *dynamic_cast<juce::Button*> (page.childForPlace (name)); }
    juce::Slider& field (const char* name)      { return *dynamic_cast<juce::Slider*> (page.childForPlace (name)); }
    // Returns a copy, so a value taken before an edit can be compared with one taken after it.
    SysexReader::CArpeg sequence() const        { return p.copyOfCurrentPreset().sequence; }
    // The value as the host sees it, scaled to 0..1: with steps numbered from 0 to 63, the step
    // shown as 5 reads as 4/63.
    float hostValue (int id) const              { return p.parametersManager.getHostValue (id); }

    // The order of these three members matters: the reference points into the built processor and
    // the page takes its address. They are destroyed in reverse, so the page goes while its
    // processor still exists.
    Built built = build ({ "Synth" }, { "Synth" });
    PluginAudioProcessor& p = *built.processor;
    PanelSequencer page { &p };
};

//==============================================================================
TEST_F (SequencerPageTest, PlacesEveryChildByItsLayoutTable)
{
    struct Case { const char* name; juce::Rectangle<int> pixels; };
    const Case cases[] = {
        { "seqModDest_k", { 290, 31, 232, 20 } },     { "page1_k", { 1110, 30, 36, 24 } },
        { "page2_k", { 1188, 30, 36, 24 } },          { "page3_k", { 1266, 30, 36, 24 } },
        { "page4_k", { 1344, 30, 36, 24 } },          { "seqModOnly_k", { 644, 30, 36, 24 } },
        { "loadSequence_k", { 760, 30, 36, 24 } },    { "saveSequence_k", { 838, 30, 36, 24 } },
        { "discardChanges_k", { 916, 30, 36, 24 } },  { "randomize_k", { 994, 30, 36, 24 } },
        { "ratchetCount_k", { 32, 32, 40, 20 } },     { "ratchetCountUp_k", { 76, 27, 17, 13 } },
        { "ratchetCountDown_k", { 76, 43, 17, 13 } }, { "firstStep_k", { 126, 32, 40, 20 } },
        { "firstStepUp_k", { 170, 27, 17, 13 } },     { "firstStepDown_k", { 170, 43, 17, 13 } },
        { "lastStep_k", { 203, 32, 40, 20 } },        { "lastStepUp_k", { 247, 27, 17, 13 } },
        { "lastStepDown_k", { 247, 43, 17, 13 } },    { "seqModAmt_k", { 544, 32, 58, 20 } },
        { "seqModAmtUp_k", { 594, 27, 17, 13 } },     { "seqModAmtDown_k", { 594, 43, 17, 13 } },
    };

    // Compares the sizes first, so a place added to the table without an expected rectangle here
    // fails the test instead of going unchecked.
    ASSERT_EQ (SequencerLayout::places().size(), std::size (cases));

    for (const auto& c : cases)
        EXPECT_EQ (place (c.name).getBounds(), c.pixels) << c.name;

    // Columns are 79 pixels wide but 78 apart, so neighbours share one pixel column: column 0
    // covers x 96 to 174 and column 1 starts at 174.
    for (int n = 0; n < SequencerLayout::numColumns; ++n)
        EXPECT_EQ (page.column (n).getBounds(), juce::Rectangle<int> (96 + 78 * n, 87, 79, 213)) << n;

    struct ColumnCase { const char* name; juce::Rectangle<int> pixels; };
    // These bounds are relative to the column. Checking them in column 0 only is done on top of
    // the check above that every column has the same size.
    const ColumnCase columnCases[] = {
        { "Pitch1", { 2, 22, 75, 29 } },      { "Pitch2", { 2, 54, 75, 29 } },     { "new label", { 19, 0, 39, 20 } },
        { "Velocity", { 2, 86, 75, 29 } },    { "Modulation", { 2, 118, 75, 29 } }, { "Rest", { 2, 150, 36, 29 } },
        { "Tie", { 41, 150, 36, 29 } },       { "Skip", { 2, 182, 36, 29 } },      { "Ratchet", { 41, 182, 36, 29 } },
    };

    for (const auto& c : columnCases)
        EXPECT_EQ (named<juce::Component> (page.column (0), c.name).getBounds(), c.pixels) << c.name;
}

TEST_F (SequencerPageTest, DimsTheColumnsOutsideFirstToLast)
{
    field ("lastStep_k").setValue (12, juce::sendNotificationSync);
    field ("firstStep_k").setValue (5, juce::sendNotificationSync);

    // The Tie button's alpha stands for the whole column here; anything under one half counts as
    // dimmed.
    const auto dimmed = [this] (int n) { return named<juce::Button> (page.column (n), "Tie").getAlpha() < 0.5f; };
    const auto labelColour = [this] (int n) { return named<juce::Label> (page.column (n), "new label").findColour (juce::Label::textColourId); };

    for (int n = 0; n < 16; ++n)
    {
        // The fields count steps from 1 and the columns from 0, so first 5 and last 12 are columns
        // 4 to 11, both ends included.
        const bool played = n >= 4 && n <= 11;
        EXPECT_EQ (dimmed (n), ! played) << n;
        EXPECT_EQ (labelColour (n), played ? juce::Colour (0xFFEBEBEB) : juce::Colours::darkgrey) << n;
    }

    // Pages 2 and 3 show steps 17 to 48, which all lie after step 12, so no column on them may
    // look played.
    for (const auto* pageButton : { "page2_k", "page3_k" })
    {
        button (pageButton).setToggleState (true, juce::sendNotificationSync);

        for (int n = 0; n < 16; ++n)
            EXPECT_TRUE (dimmed (n)) << pageButton << " " << n;
    }

    // Pages and step IDs count from 0 while labels count from 1: the third page is 2, its last
    // column is 2 * 16 + 15 = 47, and the label there says 48.
    EXPECT_EQ (page.getCurrentPage(), 2);
    EXPECT_EQ (named<juce::Label> (page.column (0), "new label").getText(), "33");
    EXPECT_EQ (named<juce::Label> (page.column (15), "new label").getText(), "48");
    EXPECT_EQ (page.column (15).getStepID(), 47);
    // The page buttons exclude each other: switching page 3 on has to leave page 1 off, though the
    // test never switches page 1 off itself.
    EXPECT_TRUE (button ("page3_k").getToggleState());
    EXPECT_FALSE (button ("page1_k").getToggleState());
}

TEST_F (SequencerPageTest, FirstAndLastStayInOrderAndReachTheHost)
{
    struct Case { const char* field; int value; int first, last; };
    // The cases build on each other and must stay in this order. A value that would cross the
    // other field stops at it: with first and last both at 12, a first of 13 stays 12 and a last
    // of 3 becomes 12. Only after last goes back to 64 can the range open again.
    const Case cases[] = {
        { "lastStep_k", 12, 1, 12 }, { "firstStep_k", 5, 5, 12 }, { "firstStep_k", 12, 12, 12 },
        { "firstStep_k", 13, 12, 12 }, { "lastStep_k", 3, 12, 12 }, { "lastStep_k", 64, 12, 64 },
        { "firstStep_k", 1, 1, 64 },
    };

    for (const auto& c : cases)
    {
        field (c.field).setValue (c.value, juce::sendNotificationSync);
        pumpMessagesFor (20);

        EXPECT_EQ (field ("firstStep_k").getValue(), c.first) << c.field << " " << c.value;
        EXPECT_EQ (field ("lastStep_k").getValue(), c.last) << c.field << " " << c.value;
        // The preset stores steps from 0, so each is one less than its field shows.
        EXPECT_EQ (sequence().firstStep, c.first - 1);
        EXPECT_EQ (sequence().lastStep, c.last - 1);
        // Scaled over the 63 intervals between 64 steps: a first step of 5 gives 4/63, a last step
        // of 12 gives 11/63.
        EXPECT_FLOAT_EQ (hostValue (PluginAudioProcessor::sequenceFirstStepId), (float) (c.first - 1) / 63.0f);
        EXPECT_FLOAT_EQ (hostValue (PluginAudioProcessor::sequenceLastStepId), (float) (c.last - 1) / 63.0f);
        // One dump for each edit, also for the ones that were pulled back, such as 13, which
        // leaves the stored step at 12.
        EXPECT_EQ (sequenceDumps (sent()), 1) << c.field << " " << c.value;
    }

    // After the last case the fields are at 1 and 64, and the two ends of the range have to reach
    // the host as exactly 0 and 1.
    EXPECT_EQ (hostValue (PluginAudioProcessor::sequenceFirstStepId), 0.0f);
    EXPECT_EQ (hostValue (PluginAudioProcessor::sequenceLastStepId), 1.0f);
}

TEST_F (SequencerPageTest, AFieldEditIsOneHostGestureAsOnTheOtherPages)
{
    // Counts the starts and ends of gestures that a parameter reports; value changes are ignored
    // because the number of moves is not in question here.
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override   { ++(starting ? begins : ends); }
        int begins = 0, ends = 0;
    };

    const auto move = [this] (const char* name)
    {
        return [this, name] (double value) { field (name).setValue (value, juce::sendNotificationSync); };
    };
    // Takes a double only to fit the same function type as the number fields, and casts it back to
    // the chooser's item ID.
    const auto choose = [this] (double itemId)
    {
        dynamic_cast<juce::ComboBox&> (place ("seqModDest_k")).setSelectedId ((int) itemId, juce::sendNotificationSync);
    };

    struct Case { const char* control; int id; std::function<void (double)> set; double first, second; };
    const Case cases[] = {
        { "seqModAmt_k", p.getParameterIDFromName ("p_Seq_Mod_Amt"), move ("seqModAmt_k"), 4000, 5000 },
        { "ratchetCount_k", p.getParameterIDFromName ("p_Ratchet_Count"), move ("ratchetCount_k"), 3, 4 },
        { "firstStep_k", PluginAudioProcessor::sequenceFirstStepId, move ("firstStep_k"), 5, 6 },
        { "lastStep_k", PluginAudioProcessor::sequenceLastStepId, move ("lastStep_k"), 40, 41 },
        // The extended page's chooser of the same parameter opens one too.
        { "seqModDest_k", p.getParameterIDFromName ("p_Seq_Mod_Dest"), choose, 2, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.control);
        // The ID is used as an index into the parameter list just below, so a name that was not
        // found has to stop the test here.
        ASSERT_GE (c.id, 0);
        GestureCounter counter;
        auto* parameter = p.getParameters()[c.id];
        parameter->addListener (&counter);

        // Two moves of a drag, as a host in touch mode records them: inside one gesture.
        c.set (c.first);
        // The message loop is not pumped between the two moves. The second one must find the
        // gesture of the first still open and join it, not begin another.
        c.set (c.second);

        EXPECT_EQ (counter.begins, 1);
        // No end yet: a gesture closed after each move would show up in the host as two separate
        // edits.
        EXPECT_EQ (counter.ends, 0);
        EXPECT_TRUE (p.automationTimers->isGestureOpen (c.id));
        // The counter lives for one pass of the loop, so it has to be taken off the parameter
        // before it goes out of scope.
        parameter->removeListener (&counter);
    }
}

TEST_F (SequencerPageTest, ArrowsStepTheirFieldsAndStopAtTheEnds)
{
    struct Case { const char* arrow; const char* field; double start; double expected; };
    // The amount arrows move by 163, about a hundredth of 16383, and the result is held inside the
    // range: 0 goes to 163, 16300 + 163 would pass the top and becomes 16383, and 100 - 163
    // becomes 0. The ratchet field runs from 0 to 7 in single steps.
    const Case cases[] = {
        { "firstStepUp_k", "firstStep_k", 1, 2 },        { "firstStepDown_k", "firstStep_k", 1, 1 },
        { "lastStepUp_k", "lastStep_k", 64, 64 },        { "lastStepDown_k", "lastStep_k", 64, 63 },
        { "seqModAmtUp_k", "seqModAmt_k", 16300, 16383 }, { "seqModAmtDown_k", "seqModAmt_k", 100, 0 },
        { "seqModAmtUp_k", "seqModAmt_k", 0, 163 },
        { "ratchetCountUp_k", "ratchetCount_k", 7, 7 },  { "ratchetCountDown_k", "ratchetCount_k", 0, 0 },
        { "ratchetCountUp_k", "ratchetCount_k", 3, 4 },
    };

    // Gives the first-step arrow room to go up; with last at 1, the step from 1 to 2 would be held
    // back.
    field ("lastStep_k").setValue (64, juce::sendNotificationSync);

    for (const auto& c : cases)
    {
        // The start value is set silently, so the click is the only edit in each case.
        field (c.field).setValue (c.start, juce::dontSendNotification);
        button (c.arrow).triggerClick();
        // JUCE's triggerClick only posts the click, so nothing has happened until the message loop
        // runs.
        pumpMessagesFor (20);
        EXPECT_EQ (field (c.field).getValue(), c.expected) << c.arrow << " from " << c.start;
    }

    // Stays held to the end of the test. With Alt down, an edit of the ratchet field lands on 1
    // whatever value was asked for, here 5.
    HeldModifiers alt (juce::ModifierKeys::altModifier);
    field ("ratchetCount_k").setValue (5, juce::sendNotificationSync);
    pumpMessagesFor (20);
    EXPECT_EQ (field ("ratchetCount_k").getValue(), 1.0);
    // The label shows one more than the field's value: 1 reads as "2". The host value below is
    // that 1 on the scale from 0 to 7.
    EXPECT_EQ (dynamic_cast<Qln52_NumSlider&> (field ("ratchetCount_k")).getLabel()->getText(), "2");
    EXPECT_FLOAT_EQ (hostValue (p.getParameterIDFromName ("p_Ratchet_Count")), 1.0f / 7.0f);
}

TEST_F (SequencerPageTest, EachColumnControlWritesItsFieldOfItsStepAndSendsOnce)
{
    // Works on page 2 so that a column that mixed up its position with its step would be caught:
    // column 3 there is step 16 + 3 = 19, counted from 0.
    button ("page2_k").setToggleState (true, juce::sendNotificationSync);
    auto& column = page.column (3);   // step 19
    ASSERT_EQ (column.getStepID(), 19);
    // Drops whatever the page switch left on the route, so the first case starts its count at
    // zero.
    sent();

    struct Case { const char* control; int value; std::function<int (const SysexReader::CArpeg&)> read; const char* shown; };
    // All cases edit the same step in turn, which is why Tie comes back at the end: it was on by
    // then, and switching it off is a change again. Modulation is stored with an offset of 128, so
    // 0, 128 and 255 show as -128, 0 and 127. Note names put 60 at C3, which makes 61 C#3 and 127
    // G8.
    const Case cases[] = {
        { "Pitch1", 61, [] (const SysexReader::CArpeg& s) { return (int) s.steps[19].note; }, "C#3" },
        { "Pitch2", 127, [] (const SysexReader::CArpeg& s) { return (int) s.steps[19].note2; }, "G8" },
        { "Velocity", 101, [] (const SysexReader::CArpeg& s) { return (int) s.steps[19].vel; }, "101" },
        { "Modulation", 128, [] (const SysexReader::CArpeg& s) { return (int) s.steps[19].mod; }, "0" },
        { "Modulation", 255, [] (const SysexReader::CArpeg& s) { return (int) s.steps[19].mod; }, "127" },
        { "Modulation", 0, [] (const SysexReader::CArpeg& s) { return (int) s.steps[19].mod; }, "-128" },
        { "Rest", 1, [] (const SysexReader::CArpeg& s) { return (int) s.steps[19].rest; }, nullptr },
        { "Tie", 1, [] (const SysexReader::CArpeg& s) { return (int) s.steps[19].tie; }, nullptr },
        { "Skip", 1, [] (const SysexReader::CArpeg& s) { return (int) s.GetSkipBit (19); }, nullptr },
        { "Ratchet", 1, [] (const SysexReader::CArpeg& s) { return (int) s.GetRatchetBit (19); }, nullptr },
        { "Tie", 0, [] (const SysexReader::CArpeg& s) { return (int) s.steps[19].tie; }, nullptr },
    };

    for (const auto& c : cases)
    {
        // Taken anew in each pass, since the cases before it have already changed the step.
        const auto before = sequence();
        auto& control = named<juce::Component> (column, c.control);

        // The three kinds of control report a change in different ways, so each is driven through
        // its own interface. Note fields are tried first, then number fields, and what is left
        // must be a button.
        if (auto* note = dynamic_cast<KeySlider*> (&control))
        {
            note->setValue (c.value);
            // For a note field, setting the value and telling the listeners are separate calls;
            // the column hears of the edit through this one.
            note->sendSynchronousChangeMessage();
            EXPECT_EQ (note->getLabel().getText(), c.shown);
        }
        else if (auto* number = dynamic_cast<Qln52_NumSlider*> (&control))
        {
            number->setValue (c.value, juce::sendNotificationSync);
            pumpMessagesFor (10);
            EXPECT_EQ (number->getLabel()->getText(), c.shown) << c.control;
        }
        else
        {
            dynamic_cast<juce::Button&> (control).setToggleState (c.value != 0, juce::sendNotificationSync);
        }

        auto after = sequence();
        EXPECT_EQ (c.read (after), c.value) << c.control;
        EXPECT_EQ (sequenceDumps (sent()), 1) << c.control;

        // Nothing but that field of that step changed.
        auto expected = before;
        // Copies the edited step over before comparing, so the comparison covers the 63 other
        // steps; the edited field itself was checked above.
        expected.steps[19] = after.steps[19];
        EXPECT_TRUE (std::equal (std::begin (expected.steps), std::end (expected.steps), std::begin (after.steps))) << c.control;
    }

    // A typed value: by the time the column hears of it, no mouse is dragging anything.
    auto& velocity = named<Qln52_NumSlider> (column, "Velocity");
    // Setting the label's text with a notification takes the same route as text committed by the
    // user.
    velocity.getLabel()->setText ("64", juce::sendNotificationSync);
    pumpMessagesFor (20);
    EXPECT_EQ (sequence().steps[19].vel, 64);
    EXPECT_EQ (juce::Desktop::getInstance().getDraggingMouseSource (0), nullptr);
    EXPECT_EQ (sequenceDumps (sent()), 1);

    // Refills send nothing.
    page.updateSequencer();
    // Filling the widgets from the preset must not count as editing them, or each refresh would
    // send the sequence out again.
    page.updateParametersFromFilter();
    button ("page1_k").setToggleState (true, juce::sendNotificationSync);
    pumpMessagesFor (20);
    EXPECT_EQ (sequenceDumps (sent()), 0);
}

/** The field being typed into commits when it loses the focus, a pass of the message loop
    after the click that took it; here that click is a step-page button. */
TEST_F (SequencerPageTest, AValueTypedIntoAStepGoesToThatStepWhenAPageButtonTakesTheFocus)
{
    // Uses a processor of its own, because the emulated instrument needs a route to answer on. The
    // instrument and the page refer to this object and are declared after it, so they are
    // destroyed first.
    auto connected = build ({ "Quillatern 52" }, { "Quillatern 52" });
    EmulatedInstrument instrument { *connected.route };
    ASSERT_TRUE (connected.processor->openMidiOut ("Quillatern 52", false));
    PanelSequencer sequencer (connected.processor.get());
    sequencer.updateSequencer();

    struct Case { const char* control; const char* typed; std::function<int (const SequenceStep&)> read; int expected; };
    // Modulation is typed as shown and stored with its offset, so 20 becomes 148. Notes can be
    // typed by name or by number: "C3" gives 60 and "70" gives 70.
    const Case cases[] = {
        { "Velocity", "100", [] (const SequenceStep& s) { return (int) s.vel; }, 100 },
        { "Modulation", "20", [] (const SequenceStep& s) { return (int) s.mod; }, 148 },
        { "Pitch1", "C3", [] (const SequenceStep& s) { return (int) s.note; }, 60 },
        { "Pitch2", "70", [] (const SequenceStep& s) { return (int) s.note2; }, 70 },
    };

    for (const auto& c : cases)
    {
        auto* pageOne = dynamic_cast<juce::Button*> (sequencer.childForPlace ("page1_k"));
        auto* pageTwo = dynamic_cast<juce::Button*> (sequencer.childForPlace ("page2_k"));
        // The pass before ended on page 2, so the first column has to be brought back to step 1
        // before typing.
        pageOne->setToggleState (true, juce::sendNotificationSync);
        const auto before = connected.processor->copyOfCurrentPreset().sequence;
        // The instrument keeps collecting what it receives, so the dumps of one case are the
        // difference from this count.
        const auto dumpsBefore = sequenceDumps (instrument.getReceived());

        auto& control = named<juce::Component> (sequencer.column (0), c.control);
        auto* number = dynamic_cast<Qln52_NumSlider*> (&control);
        // Both kinds of field are edited through a label; only the way to reach it differs.
        auto& label = number != nullptr ? *number->getLabel() : dynamic_cast<KeySlider&> (control).getLabel();
        label.showEditor();
        ASSERT_NE (label.getCurrentTextEditor(), nullptr) << c.control;
        // The false keeps the editor from announcing the text, so that the loss of focus is what
        // commits it.
        label.getCurrentTextEditor()->setText (c.typed, false);

        // The order is the point of the test. The editor only posts the loss of focus, so the page
        // switch on the next line runs first, and the typed text arrives when the column already
        // shows step 17.
        label.getCurrentTextEditor()->focusLost (juce::Component::focusChangedByMouseClick);
        pageTwo->setToggleState (true, juce::sendNotificationSync);
        pumpMessagesFor (30);
        // Has to run before the instrument's edit buffer is read, as that holds only what was
        // sent.
        connected.processor->flushMessagesToInstrument();

        const auto after = connected.processor->copyOfCurrentPreset().sequence;
        EXPECT_EQ (c.read (after.steps[0]), c.expected) << c.control << ": step 1, where it was typed";
        EXPECT_EQ (c.read (after.steps[16]), c.read (before.steps[16])) << c.control << ": step 17, shown after the switch";
        EXPECT_EQ (c.read (instrument.editBuffer.sequence.steps[0]), c.expected) << c.control;
        EXPECT_EQ (c.read (instrument.editBuffer.sequence.steps[16]), c.read (before.steps[16])) << c.control;
        // A number field hears of its change again later, when it shows step 17 and holds
        // that step's own value: one typed value, one sequence sent.
        EXPECT_EQ (sequenceDumps (instrument.getReceived()) - dumpsBefore, 1) << c.control;
    }
}

TEST_F (SequencerPageTest, AmountFieldShowsAndReadsPercentages)
{
    struct Shown { double value; const char* text; };
    // The percentage is rounded to the nearest whole number, and what rounds to zero reads as OFF:
    // 81 is 0.494 percent and shows OFF, while 82 is 0.5005 percent and shows 1%.
    for (const auto& c : { Shown { 0, "OFF" }, Shown { 81, "OFF" }, Shown { 82, "1%" }, Shown { 8192, "50%" }, Shown { 16383, "100%" } })
        EXPECT_EQ (SequencerModAmountSlider::textFor (c.value), c.text) << c.value;

    struct Typed { const char* text; double value; };
    auto& amount = dynamic_cast<SequencerModAmountSlider&> (field ("seqModAmt_k"));

    // A typed percentage is turned into a share of 16383 and rounded: 50 gives 8191.5 and so 8192,
    // 12.5 gives 2047.9 and so 2048. Values below the range stop at 0, and a percent sign is
    // accepted.
    for (const auto& c : { Typed { "50", 8192 }, Typed { "12.5", 2048 }, Typed { "100", 16383 }, Typed { "-20", 0 }, Typed { "50%", 8192 } })
    {
        // Starts away from all the expected values, so a text that was ignored leaves 4000 behind
        // and fails.
        amount.setValue (4000, juce::dontSendNotification);
        amount.getLabel()->setText (c.text, juce::sendNotificationSync);
        pumpMessagesFor (20);
        EXPECT_EQ (amount.getValue(), c.value) << c.text;
        EXPECT_FLOAT_EQ (hostValue (p.getParameterIDFromName ("p_Seq_Mod_Amt")), (float) (c.value / 16383.0)) << c.text;
    }

    // Text without a number yields no value at all, which keeps it distinct from a typed 0.
    for (const auto* refused : { "abc", "%", "" })
        EXPECT_FALSE (SequencerModAmountSlider::valueForTyped (refused).has_value()) << refused;
}

//==============================================================================
TEST_F (SequencerPageTest, WhatThePageSendsIsWhatTheInstrumentTakes)
{
    auto connected = build ({ "Quillatern 52" }, { "Quillatern 52" });
    EmulatedInstrument instrument { *connected.route };
    ASSERT_TRUE (connected.processor->openMidiOut ("Quillatern 52", false));
    ASSERT_TRUE (connected.processor->openMidiIn ("Quillatern 52", false, 1));
    PanelSequencer sequencer (connected.processor.get());
    sequencer.updateSequencer();

    // Values the packing keeps: even velocities, notes below 127.
    auto& column = sequencer.column (2);
    named<Qln52_NumSlider> (column, "Velocity").setValue (90, juce::sendNotificationSync);
    auto& pitch = named<KeySlider> (column, "Pitch1");
    pitch.setValue (48);
    pitch.sendSynchronousChangeMessage();
    named<juce::Button> (column, "Ratchet").setToggleState (true, juce::sendNotificationSync);
    connected.processor->flushMessagesToInstrument();

    const auto edited = connected.processor->copyOfCurrentPreset().sequence;
    EXPECT_TRUE (std::equal (std::begin (edited.steps), std::end (edited.steps), std::begin (instrument.editBuffer.sequence.steps)));

    // A copy, so packing does not touch the instrument's own state. Packing what the instrument
    // decoded has to give back the very bytes that were sent, which checks both directions of the
    // format at once.
    auto packer = instrument.editBuffer;
    packer.PackSequence (&packer.packedPreset);
    // Guards the call to back() below, which needs at least one message.
    ASSERT_FALSE (connected.route->sent.empty());
    const auto lastSent = connected.route->sent.back();
    EXPECT_TRUE (packer.createMemoryFromPackedSequence() == juce::MemoryBlock (lastSent.getRawData(), (size_t) lastSent.getRawDataSize()));

    // The instrument records something else; after the dump the page shows it.
    auto recorded = edited;
    // These values differ from the edited ones, so the page can only show them by taking in the
    // dump. First and last count from 0 here and appear as 3 and 10 in the fields.
    recorded.steps[2].note = 50;
    recorded.steps[5].vel = 20;
    recorded.firstStep = 2;
    recorded.lastStep = 9;
    // The dump travels in stages that must run in this order: the instrument records, its replies
    // are delivered to the processor's input, the processor handles that queue, and only then is
    // there something new for the page to show.
    instrument.recordSequence (recorded);
    instrument.deliverPendingReplies();
    connected.processor->handleQueuedIncomingMidi();
    sequencer.updateSequencer();

    EXPECT_EQ (pitch.getValue(), 50);
    EXPECT_EQ (named<Qln52_NumSlider> (sequencer.column (5), "Velocity").getValue(), 20.0);
    EXPECT_EQ (sequencer.firstStepField().getValue(), 3.0);
    EXPECT_EQ (sequencer.lastStepField().getValue(), 10.0);

    // Edits after the dump are discarded back to it.
    named<Qln52_NumSlider> (sequencer.column (5), "Velocity").setValue (100, juce::sendNotificationSync);
    // The click is only posted, so the edit is undone in the pump below; the flush after it
    // carries the restored sequence to the instrument.
    dynamic_cast<juce::Button*> (sequencer.childForPlace ("discardChanges_k"))->triggerClick();
    pumpMessagesFor (20);
    connected.processor->flushMessagesToInstrument();
    EXPECT_EQ (connected.processor->copyOfCurrentPreset().sequence.steps[5].vel, 20);
    EXPECT_EQ (instrument.editBuffer.sequence.steps[5].vel, 20);
    EXPECT_EQ (named<Qln52_NumSlider> (sequencer.column (5), "Velocity").getValue(), 20.0);
}

namespace
{
    /** A sequencer page on a processor whose instrument sends whatever reaches its USB input
        back out of it, as it does with ECHO USB IN on USB. */
    struct EchoingInstrument
    {
        // Switches the echo on and runs one full exchange, so that the processor, the instrument
        // and the page agree before a test makes its first edit.
        EchoingInstrument()
        {
            EXPECT_TRUE (processor.openMidiOut ("Quillatern 52", false));
            EXPECT_TRUE (processor.openMidiIn ("Quillatern 52", false, 1));
            instrument.changeSetting (EmulatedInstrument::usbEchoSysexId, EmulatedInstrument::toUsb);
            converse();
            deliverPostedMessages();
        }

        // One round trip: edits go out, the instrument answers or echoes them, the processor takes
        // the answers in and the page shows the result. Each step needs the one before it;
        // handling the input before the replies are delivered would leave the echo for the next
        // round.
        void converse()
        {
            processor.flushMessagesToInstrument();
            instrument.deliverPendingReplies();
            processor.handleQueuedIncomingMidi();
            page.updateSequencer();
        }

        Qln52_NumSlider& velocity (int column)   { return named<Qln52_NumSlider> (page.column (column), "Velocity"); }
        int storedVelocity (int step) const      { return processor.copyOfCurrentPreset().sequence.steps[step].vel; }

        // Declared in order of dependence: the processor and the instrument's route live in this
        // member, and the page uses the processor, so the page is destroyed first.
        ProcessorTest::Built connected = ProcessorTest::build ({ "Quillatern 52" }, { "Quillatern 52" });
        PluginAudioProcessor& processor = *connected.processor;
        EmulatedInstrument instrument { *connected.route };
        PanelSequencer page { &processor };
    };
}

TEST_F (SequencerPageTest, DiscardGoesBackToWhatTheInstrumentSentNotToTheEchoOfAnEdit)
{
    EchoingInstrument e;
    auto recorded = e.processor.copyOfCurrentPreset().sequence;
    recorded.steps[5].vel = 20;
    // The sequence with 20 comes from the instrument itself, not as the echo of an edit, and so
    // becomes what Discard goes back to.
    e.instrument.recordSequence (recorded);
    e.converse();
    ASSERT_EQ (e.velocity (5).getValue(), 20.0);

    e.velocity (5).setValue (100, juce::sendNotificationSync);
    // Sends the edit and takes its echo back in. Were that echo treated like a recording, Discard
    // would have 100 to go back to and the checks below would fail.
    e.converse();
    EXPECT_EQ (e.velocity (5).getValue(), 100.0);

    dynamic_cast<juce::Button*> (e.page.childForPlace ("discardChanges_k"))->triggerClick();
    deliverPostedMessages();
    // Sends the restored sequence out, so that the instrument can be checked as well as the
    // processor and the page.
    e.converse();
    EXPECT_EQ (e.storedVelocity (5), 20);
    EXPECT_EQ (e.instrument.editBuffer.sequence.steps[5].vel, 20);
    EXPECT_EQ (e.velocity (5).getValue(), 20.0);
}

TEST_F (SequencerPageTest, AStepEditMadeWhileTheLastOneIsEchoedStays)
{
    EchoingInstrument e;
    e.velocity (2).setValue (90, juce::sendNotificationSync);
    // Only the first edit goes out here, so its echo is built from a sequence in which step 5
    // still has its old velocity.
    e.processor.flushMessagesToInstrument();

    // The next edit's sequence waits for a slow port while the echo of the first comes back.
    e.connected.route->holdSending (true);
    e.velocity (5).setValue (40, juce::sendNotificationSync);
    // The echo now coming in is older than the second edit. Taking it over as it is would put the
    // old velocity back into step 5, in the preset and on the page.
    e.instrument.deliverPendingReplies();
    e.processor.handleQueuedIncomingMidi();
    e.page.updateSequencer();
    const auto shownMeanwhile = e.velocity (5).getValue();
    const auto storedMeanwhile = e.storedVelocity (5);
    e.connected.route->holdSending (false);

    EXPECT_EQ (shownMeanwhile, 40.0);
    EXPECT_EQ (storedMeanwhile, 40);

    // With the port free again, the sequence that was waiting goes out, and both edits must have
    // survived on both sides.
    e.converse();
    EXPECT_EQ (e.storedVelocity (2), 90);
    EXPECT_EQ (e.storedVelocity (5), 40);
    EXPECT_EQ (e.instrument.editBuffer.sequence.steps[5].vel, 40);
}

TEST_F (SequencerPageTest, ARefreshDuringADragInAStepKeepsWhatTheDragReaches)
{
    // The page gets a window of its own, because JUCE delivers pointer events through one.
    page.addToDesktop (0);
    page.setVisible (true);

    struct Case { const char* control; std::function<int (const SequenceStep&)> read; std::function<int (juce::Component&)> shown; };
    const Case cases[] = {
        { "Velocity", [] (const SequenceStep& s) { return (int) s.vel; },
          [] (juce::Component& c) { return (int) dynamic_cast<juce::Slider&> (c).getValue(); } },
        { "Pitch1", [] (const SequenceStep& s) { return (int) s.note; },
          [] (juce::Component& c) { return dynamic_cast<KeySlider&> (c).getValue(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.control);
        auto& control = named<juce::Component> (page.column (0), c.control);
        const auto before = c.read (sequence().steps[0]);
        // In the control's own coordinates, like all the points sent below.
        const auto start = control.getLocalBounds().getCentre();
        const juce::ModifierKeys held (juce::ModifierKeys::leftButtonModifier);

        // Upward, a note a move for the note field.
        PointerInput::sendAt (control, start, held);

        // Ten moves of 7 pixels, each measured from the start point, so the pointer ends 70 pixels
        // above it.
        for (int move = 1; move <= 10; ++move)
            PointerInput::sendAt (control, start - juce::Point<int> (0, 7 * move), held);

        // Read from the widget instead of being worked out, so the test does not depend on how
        // many pixels make one step of the value.
        const auto reached = c.shown (control);
        ASSERT_GT (reached, before) << "the drag moved the value";

        // The editor's poll refreshes the page while the button is still held, as it does
        // whenever the host or the instrument changed any parameter.
        page.updateParametersFromFilter();
        EXPECT_EQ (c.shown (control), reached) << "the field keeps what the drag reached";

        // No modifiers means that the button is released. It happens at the point of the last
        // move, so the release itself does not change the value.
        PointerInput::sendAt (control, start - juce::Point<int> (0, 70), {});
        // Waits for the stored step to change, since the edit may arrive only some time after the
        // release.
        pumpMessagesUntil ([&] { return c.read (sequence().steps[0]) != before; });

        EXPECT_EQ (c.read (sequence().steps[0]), reached) << "the step takes what the drag reached";
        // The whole drag, with its ten moves and the refresh in the middle, makes one dump.
        EXPECT_EQ (sequenceDumps (sent()), 1);
    }

    page.removeFromDesktop();
}

TEST_F (SequencerPageTest, RandomizeChangesOnlyThePlayedSteps)
{
    p.editCurrentPreset ([] (SysexReader& preset)
    {
        // One known value near the top of the range for every step, so any step that was touched
        // stands out.
        for (auto& step : preset.sequence.steps)
            step.note = step.note2 = 125;
    });
    // First and last are both 3, so exactly one step is played, at index 2, with an unplayed
    // neighbour on each side.
    field ("lastStep_k").setValue (3, juce::sendNotificationSync);
    field ("firstStep_k").setValue (3, juce::sendNotificationSync);
    sent();

    button ("randomize_k").triggerClick();
    pumpMessagesFor (20);
    const auto after = sequence();

    // The note may move by up to 12 either way: 125 - 12 is 113, while 125 + 12 would pass the
    // highest MIDI note and stops at 127. Only the range is checked, because the random result can
    // also be 125 again.
    EXPECT_GE (after.steps[2].note, 113);
    EXPECT_LE (after.steps[2].note, 127);
    EXPECT_EQ (after.steps[1].note, 125);
    EXPECT_EQ (after.steps[3].note, 125);
    EXPECT_EQ (sequenceDumps (sent()), 1);
    EXPECT_EQ (named<KeySlider> (page.column (2), "Pitch1").getValue(), after.steps[2].note);
}

//==============================================================================
/** The page with every dialog answered by the test. */
class SequencerFilesTest : public SequencerPageTest
{
public:
    SequencerFilesTest()
    {
        // Records every request and answers it from the two members below: the file for a chooser,
        // and yes or no for a question. A test changes them between clicks to steer the next
        // dialog.
        Dialogs::setResponder ([this] (const Dialogs::Request& request)
        {
            // After a No the chooser is shown again; there it is cancelled.
            const bool afterANo = ! asked.empty() && asked.back().kind == Dialogs::Kind::yesNo && ! replace;
            // Stored only after the line above has looked at the previous request; the other way
            // round, it would find the present one. Without that look back, a No would lead to the
            // chooser, the same file and the same question without end.
            asked.push_back (request);
            Dialogs::Answer answer;
            answer.accepted = replace;
            const bool choosing = request.kind == Dialogs::Kind::fileToSave || request.kind == Dialogs::Kind::fileToOpen;
            // An empty file is the answer of a cancelled chooser.
            answer.file = choosing && ! afterANo ? chosen : juce::File();
            return answer;
        });
        folder.createDirectory();
    }

    // A test that stops early can leave a read-only folder behind, whose content could not be
    // deleted, so the write permission is restored first, down through all subfolders.
    ~SequencerFilesTest() override
    {
        folder.setReadOnly (false, true);
        folder.deleteRecursively();
    }

    // The click and the dialog's answer both arrive as messages, so the loop is pumped long enough
    // for the whole action before the test looks at the result.
    void click (const char* name)
    {
        button (name).triggerClick();
        pumpMessagesFor (60);
    }

    // The folder remembered in the settings, which the page is expected to update when a file is
    // chosen.
    juce::String folderKey() const   { return p.settingsFile->getValue ("CurrentWorkingDirectorySequence"); }

    // Searches all requests so far, not only the last, and the text has to match in full, path
    // included.
    bool askedForError (const juce::String& text) const
    {
        return std::any_of (asked.begin(), asked.end(), [&] (const Dialogs::Request& r)
                            { return r.kind == Dialogs::Kind::message && r.title == "Error" && r.text == text; });
    }

    // All requests since the start of the test in the order they came, unless a test clears the
    // list.
    std::vector<Dialogs::Request> asked;
    juce::File chosen;
    // The answer to a yes/no question, and also what tells the responder that a chooser follows a
    // No.
    bool replace = true;
    // A name not yet in use, so leftovers of another run cannot influence the tests.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("qln52-sequences", "");
};

TEST_F (SequencerFilesTest, SavedSequencesLoadBackWithTheirSettings)
{
    p.editCurrentPreset ([] (SysexReader& preset)
    {
        preset.sequence.steps[7].note = 70;
        preset.sequence.steps[7].mod = 200;
        preset.sequence.SetSkipBit (7, true);
    });
    // Every setting moves away from its neighbours' values, so a field that was saved under the
    // wrong name or not at all shows up after loading.
    field ("lastStep_k").setValue (12, juce::sendNotificationSync);
    field ("firstStep_k").setValue (5, juce::sendNotificationSync);
    field ("ratchetCount_k").setValue (3, juce::sendNotificationSync);
    // Item IDs are one above the parameter's value, since JUCE reserves ID 0 for no selection; ID
    // 41 is checked as 40 further down.
    dynamic_cast<juce::ComboBox&> (place ("seqModDest_k")).setSelectedId (41, juce::sendNotificationSync);
    field ("seqModAmt_k").setValue (8192, juce::sendNotificationSync);
    button ("seqModOnly_k").setToggleState (true, juce::sendNotificationSync);

    // Given without its extension on purpose; the later question about replacing has to name
    // bass.seq all the same.
    chosen = folder.getChildFile ("bass");
    click ("saveSequence_k");

    const auto saved = folder.getChildFile ("bass.seq");
    ASSERT_TRUE (saved.existsAsFile()) << "a name without extension gets .seq";
    EXPECT_EQ (asked.front().title, "Save Sequence as ");
    EXPECT_EQ (asked.front().folder.getFileName(), "Quillatern 52 Sequence");
    EXPECT_EQ (asked.front().pattern, "*.seq");
    EXPECT_EQ (folderKey(), folder.getFullPathName());

    // Saving again over it asks about the file that is really replaced; No goes back into the chooser.
    replace = false;
    // Brings three requests: the chooser, the question, and the chooser again, which the responder
    // then cancels. The checks below look at the last two.
    click ("saveSequence_k");
    ASSERT_GE (asked.size(), 3u);
    EXPECT_EQ (asked[asked.size() - 2].kind, Dialogs::Kind::yesNo);
    EXPECT_TRUE (asked[asked.size() - 2].text.contains ("bass.seq"));
    EXPECT_EQ (asked.back().kind, Dialogs::Kind::fileToSave);

    // A fresh processor and page take it in, and the instrument gets it.
    auto other = build ({ "Synth" }, { "Synth" });
    ASSERT_TRUE (other.processor->openMidiOut ("Synth", false));
    other.processor->settingsFile->setValue ("CurrentWorkingDirectorySequence", folder.getFullPathName());
    PanelSequencer fresh (other.processor.get());
    // Empties the other route, so the final check counts only messages caused by loading.
    takeSent (other);
    // The replace flag is still false, but the last request was a chooser and not a question, so
    // the responder hands this file out.
    chosen = saved;
    dynamic_cast<juce::Button*> (fresh.childForPlace ("loadSequence_k"))->triggerClick();
    pumpMessagesFor (100);

    EXPECT_EQ (asked.back().title, "Load Sequence ");
    const auto loaded = other.processor->copyOfCurrentPreset().sequence;
    const auto original = sequence();
    EXPECT_TRUE (std::equal (std::begin (original.steps), std::end (original.steps), std::begin (loaded.steps)));
    EXPECT_EQ (loaded.firstStep, 4);
    EXPECT_EQ (loaded.lastStep, 11);
    EXPECT_FLOAT_EQ (other.processor->parametersManager.getHostValue (PluginAudioProcessor::sequenceFirstStepId), 4.0f / 63.0f);
    EXPECT_FLOAT_EQ (other.processor->parametersManager.getHostValue (PluginAudioProcessor::sequenceLastStepId), 11.0f / 63.0f);
    EXPECT_EQ (dynamic_cast<juce::Slider*> (fresh.childForPlace ("ratchetCount_k"))->getValue(), 3.0);
    EXPECT_EQ (dynamic_cast<juce::ComboBox*> (fresh.childForPlace ("seqModDest_k"))->getText(), "Mod1 Pitch Dest ");
    EXPECT_EQ (other.processor->parametersManager.getValue (other.processor->getParameterIDFromName ("p_Seq_Mod_Dest")), 40.0f);
    EXPECT_EQ (other.processor->parametersManager.getValue (other.processor->getParameterIDFromName ("p_Seq_Mod_Amt")), 8192.0f);
    EXPECT_EQ (other.processor->parametersManager.getValue (other.processor->getParameterIDFromName ("p_Seq_ModOnly")), 1.0f);
    EXPECT_EQ (fresh.firstStepField().getValue(), 5.0);
    EXPECT_GE (takeSent (other).size(), 1);
}

namespace
{
    // Returns null unless the frontmost modal component is a dialog window with a chooser in it,
    // so null also serves as the sign that the chooser has closed.
    FileChooserPanel* shownChooser()
    {
        auto* window = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
        return window != nullptr ? dynamic_cast<FileChooserPanel*> (window->getContentComponent()) : nullptr;
    }

    // True once the chooser is up and has finished reading its folder; the tests wait for this
    // before they type.
    bool chooserListed()   { return shownChooser() != nullptr && ! shownChooser()->isListing(); }
}

/** The program's own chooser asks before it replaces a sequence, and No goes back into it with
    the name selected; a chooser left open when its page goes, goes with it. */
TEST_F (SequencerFilesTest, OurChooserGoesBackIntoItselfAfterANoAndGoesWithItsPage)
{
    // The keys typed below need the program's own panel; a platform dialog would be outside the
    // reach of this test.
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a desktop chooser is installed, so the program's own one is not shown";

    const auto taken = folder.getChildFile ("bass.seq");
    ASSERT_TRUE (taken.replaceWithText ("kept"));
    p.settingsFile->setValue (SequencerFileActions::folderKey, folder.getFullPathName());
    // Removes the fixture's responder, so the chooser is really put on the screen instead of being
    // answered.
    Dialogs::setResponder ({});

    click ("saveSequence_k");
    // The result is negative when the time runs out, so this stops the test if the chooser never
    // appears.
    ASSERT_GE (pumpMessagesUntil (chooserListed, 3000), 0);
    asked.clear();
    replace = false;
    // Installed only now that the chooser is open, so that it answers the question about replacing
    // and not the chooser itself.
    Dialogs::setResponder ([this] (const Dialogs::Request& request) { asked.push_back (request); return Dialogs::Answer(); });

    KeyboardInput::type ("bass");
    KeyboardInput::press (KeyboardInput::returnKey);
    ASSERT_GE (pumpMessagesUntil ([this] { return ! asked.empty(); }, 3000), 0);
    pumpMessagesFor (100);

    EXPECT_EQ (asked[0].text, "bass.seq already exists.\nDo you want to replace it?");
    ASSERT_NE (shownChooser(), nullptr) << "No closed the chooser";
    auto* field = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
    ASSERT_NE (field, nullptr) << "the keys go back to the name";
    // The four letters of "bass" are selected, so typing replaces the name at once.
    EXPECT_EQ (field->getHighlightedRegion(), juce::Range<int> (0, 4));
    KeyboardInput::press (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_GE (pumpMessagesUntil ([] { return shownChooser() == nullptr; }, 3000), 0);
    EXPECT_EQ (taken.loadFileAsString(), "kept");

    // A page of another editor, closed while its chooser is open with a name typed.
    auto other = build ({ "Synth" }, { "Synth" });
    other.processor->settingsFile->setValue (SequencerFileActions::folderKey, folder.getFullPathName());
    // Held by a pointer so that the page can be destroyed in the middle of the test, while its
    // chooser is still open.
    auto closing = std::make_unique<PanelSequencer> (other.processor.get());
    Dialogs::setResponder ({});
    dynamic_cast<juce::Button*> (closing->childForPlace ("saveSequence_k"))->triggerClick();
    ASSERT_GE (pumpMessagesUntil (chooserListed, 3000), 0);
    KeyboardInput::type ("orphan");

    closing.reset();
    // Gives anything still queued by the chooser the chance to run after its page is gone, which
    // is when a late answer would do harm.
    pumpMessagesFor (200);

    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0) << "the chooser is still open";
    // The typed name was never confirmed, so closing must not save under it.
    EXPECT_FALSE (folder.getChildFile ("orphan.seq").exists());
}

TEST_F (SequencerFilesTest, ARefreshOfThePageDuringTheLoadKeepsTheFilesSettings)
{
    chosen = folder.getChildFile ("lead.seq");
    // Holds settings and no steps, with values that the checks below can tell apart from an
    // untouched page.
    ASSERT_TRUE (chosen.replaceWithText ("<QLN_52_SEQUENCE p_Ratchet_Count=\"3\" firstStep=\"1\" lastStep=\"64\" "
                                         "p_Seq_Mod_Dest=\"Mod1 Pitch Dest \" p_Seq_Mod_Amt=\"8192\" p_Seq_ModOnly=\"0\"/>"));

    // The editor's refresh poll, already due when the dialog answers, runs before anything
    // the load leaves for later.
    Dialogs::setResponder ([this] (const Dialogs::Request&)
    {
        // The answer itself comes a message later: the refresh is queued right behind it.
        juce::MessageManager::callAsync ([this]
        {
            // The nesting puts the refresh in its place in the queue. The outer call is queued
            // before the answer; when it runs, the answer is already waiting, so the refresh
            // posted here lands directly after it.
            juce::MessageManager::callAsync ([this] { page.updateParametersFromFilter(); });
        });
        Dialogs::Answer answer;
        answer.file = chosen;
        return answer;
    });

    click ("loadSequence_k");

    // Reads the parameters themselves; the fields are checked separately below, since a refresh
    // could leave the two in disagreement.
    const auto value = [this] (const char* name) { return p.parametersManager.getValue (p.getParameterIDFromName (name)); };
    EXPECT_EQ (value ("p_Ratchet_Count"), 3.0f);
    EXPECT_EQ (value ("p_Seq_Mod_Dest"), 40.0f);
    EXPECT_EQ (value ("p_Seq_Mod_Amt"), 8192.0f);
    EXPECT_EQ (field ("ratchetCount_k").getValue(), 3.0);
    EXPECT_EQ (dynamic_cast<juce::ComboBox&> (place ("seqModDest_k")).getText(), "Mod1 Pitch Dest ");
    EXPECT_EQ (field ("seqModAmt_k").getValue(), 8192.0);
}

TEST_F (SequencerFilesTest, RefusedFilesChangeNothingButTheFolder)
{
    struct Case { const char* what; juce::String text; };
    // Each text is refused for a different reason. The last is well-formed but too long: 140000
    // comments of 8 characters make 1,120,000 bytes, above the 1,048,576 of a MiB. The firstStep
    // in two of them would change the sequence if the file were taken.
    const Case cases[] = {
        { "not well-formed", "<QLN_52_SEQUENCE><0 note=\"1\">" },
        { "document type", "<!DOCTYPE a [<!ENTITY e \"x\">]><QLN_52_SEQUENCE firstStep=\"9\"/>" },
        { "over 1 MiB", "<QLN_52_SEQUENCE firstStep=\"9\">" + juce::String::repeatedString ("<!-- -->", 140000) + "</QLN_52_SEQUENCE>" },
    };

    for (const auto& c : cases)
    {
        // A folder for each case, so the remembered folder has to change every time and cannot
        // pass on the value of the case before.
        const auto sub = folder.getChildFile (c.what);
        ASSERT_TRUE (sub.createDirectory());
        chosen = sub.getChildFile ("bad.seq");
        ASSERT_TRUE (chosen.replaceWithText (c.text));
        const auto before = sequence();
        // Drained just before the click, because the check at the end allows no message of any
        // kind.
        sent();

        click ("loadSequence_k");

        EXPECT_TRUE (askedForError ("Could not read sequence file '" + chosen.getFullPathName() + "'")) << c.what;
        EXPECT_EQ (folderKey(), sub.getFullPathName()) << c.what;
        EXPECT_EQ (sequence().firstStep, before.firstStep) << c.what;
        EXPECT_TRUE (sent().empty()) << c.what;
    }
}

TEST_F (SequencerFilesTest, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    // A folder's read-only mode stops every user but root; a non-empty folder in the
    // target's place stops root too.
    const bool modesApply = geteuid() != 0;
    const auto readOnly = folder.getChildFile ("read-only");
    const auto blocked = folder.getChildFile ("blocked.seq");
    ASSERT_TRUE (readOnly.createDirectory());
    ASSERT_TRUE (readOnly.getChildFile ("kept.seq").replaceWithText ("old"));
    ASSERT_TRUE (blocked.createDirectory());
    ASSERT_TRUE (blocked.getChildFile ("inside").replaceWithText ("old"));
    // Not applied to the content, so kept.seq itself stays writable and only the mode of its
    // folder stands in the way of the save.
    ASSERT_TRUE (readOnly.setReadOnly (true, false));

    for (const auto& target : { readOnly.getChildFile ("kept.seq"), blocked })
    {
        // For root the read-only folder would accept the save, so only the blocked target is
        // tried.
        if (target.isAChildOf (readOnly) && ! modesApply)
            continue;

        chosen = target;
        click ("saveSequence_k");

        // The old content sits in the target itself or, where a folder takes its place, in the
        // file inside it.
        const auto old = target.isDirectory() ? target.getChildFile ("inside") : target;
        EXPECT_EQ (old.loadFileAsString(), "old") << target.getFullPathName();
        EXPECT_TRUE (askedForError ("Could not write sequence file '" + target.getFullPathName() + "'")) << target.getFullPathName();
    }

    // Makes the folder writable again, so that it can be deleted with the rest.
    readOnly.setReadOnly (false, false);
}
