/*
 * Tests the front panel as a whole, with a real processor and editor connected to an emulated
 * instrument. The fixture opens the editor, fixes the modifier keys and gives access to controls
 * by name. Tests act on a control and then follow the result to the parameter store, the messages
 * and values on the instrument, and the gesture and value events a host would see. Other tests go
 * the opposite way, changing parameters or the instrument and checking what the panel shows. Much
 * of the work is deferred, so messages are pumped or flushed before results are read.
 */
#include <gtest/gtest.h>
#include "AutomationTimers.h"
#include "Editor_HighRange.h"
#include "ControlTestSupport.h"
#include "LedSelector.h"
#include "OpenEditor.h"
#include "PanelEditor.h"
#include "Qln52Slider.h"

using Kind = PanelEditorLayout::Kind;

namespace
{
    /** What the host saw, in order: "begin 98", "value 98", "end 98". */
    struct HostRecorder : juce::AudioProcessorParameter::Listener
    {
        explicit HostRecorder (PluginAudioProcessor& p) : processor (p)
        {
            // Listening to all parameters means that an event on one the test did not touch also
            // lands in the list and breaks the comparison.
            for (auto* parameter : processor.getParameters())
                parameter->addListener (this);
        }

        ~HostRecorder() override
        {
            // Parameters keep plain pointers to their listeners, so the recorder has to sign off
            // while the processor still exists. It must therefore never outlive the processor.
            for (auto* parameter : processor.getParameters())
                parameter->removeListener (this);
        }

        // The new value is dropped on purpose. The list is about which parameter changed and in
        // what order.
        void parameterValueChanged (int index, float) override          { events.add ("value " + juce::String (index)); }
        void parameterGestureChanged (int index, bool starting) override { events.add ((starting ? "begin " : "end ") + juce::String (index)); }

        PluginAudioProcessor& processor;
        juce::StringArray events;
    };

    juce::ModifierKeys withModifiers (int flags)   { return juce::ModifierKeys (flags); }

    juce::Component* childNamed (juce::Component& parent, const juce::String& name)
    {
        // Looks at direct children only and returns the first match, so names on the panel have to
        // be unique to be found reliably.
        for (auto* c : parent.getChildren())
            if (c->getName() == name)
                return c;

        return nullptr;
    }
}

/** A processor on the emulated instrument with its editor open (never on the desktop). */
class PanelEditorTest : public ProcessorTest
{
public:
    PanelEditorTest()
    {
        session.openPastFirstRequest();
        session.run (50);
        // Replaces the real keyboard state, so a key held on the machine running the tests cannot
        // change the outcome.
        page().currentModifiers = [] { return juce::ModifierKeys(); };
        page().updateParametersFromFilter();
        // Marks the messages that opening the editor caused, so newlyReceived starts after them.
        sentSoFar = session.instrument.getReceived().size();
    }

    PluginAudioProcessor& processor()   { return *session.built.processor; }
    PanelEditor& page()                 { return *processor().editor->frontPanel; }
    ParametersManager& parameters()     { return processor().parametersManager; }

    juce::Component& child (const juce::String& name)
    {
        if (auto* c = childNamed (page(), name))
            return *c;

        // Throwing fails the test with the missing name, so callers can use the returned reference
        // without a null check.
        throw std::runtime_error (("no child " + name).toStdString());
    }

    // A child of another type makes the reference cast throw, so a wrong control type fails the
    // test as well.
    juce::Slider& slider (const juce::String& name)   { return dynamic_cast<juce::Slider&> (child (name)); }
    juce::Button& button (const juce::String& name)   { return dynamic_cast<juce::Button&> (child (name)); }
    int id (const juce::String& name)                 { return processor().getParameterIDFromName (name); }

    /** The instrument's value of a parameter, through its NRPN. */
    int onInstrument (const juce::String& name)
    {
        const auto& row = parameters().getRowInfo (id (name));
        // Pending messages are delivered first, otherwise the instrument could still answer with
        // the value from before the change.
        processor().flushMessagesToInstrument();
        return session.instrument.getParameterValue ({ row.nrpnMsb, row.nrpnLsb });
    }

    /** Messages the instrument received since the last call, as hex. */
    juce::StringArray newlyReceived()
    {
        processor().flushMessagesToInstrument();
        const auto all = session.instrument.getReceived();
        juce::StringArray lines;

        // sentSoFar works as a cursor into a list that is read in full each time. It moves to the
        // end below, so each message is returned once and a call with its result ignored discards
        // earlier traffic.
        for (auto i = sentSoFar; i < all.size(); ++i)
            lines.add (hexOf (all[i]));

        sentSoFar = all.size();
        return lines;
    }

    void click (juce::Button& b)
    {
        // triggerClick only posts the click. The button's handler runs while messages are pumped,
        // so results must not be read before that.
        b.triggerClick();
        pumpMessagesFor (30);
    }

    OpenEditor session;
    size_t sentSoFar = 0;
};

//==============================================================================
TEST_F (PanelEditorTest, ChildrenAreTheInventoryInCreationOrderWithTheirRangesStylesAndDefaults)
{
    const auto& entries = PanelEditorLayout::entries();
    // The loop pairs table entries and children by index, so both counts are settled first. With
    // fewer children, the lookup would return null.
    ASSERT_EQ (entries.size(), 96u);
    ASSERT_EQ (page().getNumChildComponents(), 96);

    int bound = 0, presets = 0;

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries[i];
        auto* c = page().getChildComponent ((int) i);
        const auto paramId = id (c->getName());

        // The popup is not a bound control: only its type is checked, and the name, range and
        // style checks are skipped.
        if (entry.kind == Kind::popup)
        {
            EXPECT_NE (dynamic_cast<Qln52PopValue*> (c), nullptr);
            continue;
        }

        EXPECT_EQ (c->getName(), juce::String (entry.name)) << i;

        if (auto* b = dynamic_cast<juce::ImageButton*> (c))
        {
            EXPECT_TRUE (b->getClickingTogglesState()) << entry.name;
            // Radio group 1 lets the preset buttons switch each other off, while group 0 means
            // that a toggle belongs to no group.
            EXPECT_EQ (b->getRadioGroupId(), entry.kind == Kind::presetButton ? 1 : 0) << entry.name;
            presets += entry.kind == Kind::presetButton;
            bound += paramId >= 0;
            // Preset buttons are named by their number and have no parameter, whereas the other
            // image buttons must have one.
            EXPECT_EQ (paramId >= 0, entry.kind != Kind::presetButton) << entry.name;
            continue;
        }

        auto* s = dynamic_cast<juce::Slider*> (c);
        ASSERT_NE (s, nullptr) << entry.name;
        // Stops the test here for an unbound slider, because the row lookups below need a valid
        // id.
        ASSERT_GE (paramId, 0) << entry.name;
        ++bound;
        const bool knobOrSwitch = entry.kind == Kind::knob || entry.kind == Kind::bigKnob
                                  || entry.kind == Kind::switch6 || entry.kind == Kind::switch4;
        // Together with the next check this makes each slider exactly one of the two classes:
        // knobs and switches are Qln52Slider, the rest are LedSelector.
        EXPECT_EQ (dynamic_cast<Qln52Slider*> (c) != nullptr, knobOrSwitch) << entry.name;
        EXPECT_EQ (dynamic_cast<LedSelector*> (c) != nullptr, ! knobOrSwitch) << entry.name;
        EXPECT_EQ (s->getMinimum(), parameters().getRowInfo (paramId).min) << entry.name;
        EXPECT_EQ (s->getMaximum(), parameters().getRowInfo (paramId).max) << entry.name;
        EXPECT_EQ (s->getInterval(), 1.0) << entry.name;
        EXPECT_EQ (s->getTextBoxPosition(), juce::Slider::NoTextBox) << entry.name;
        EXPECT_EQ (s->getDoubleClickReturnValue(), parameters().getDefaultValue (paramId)) << entry.name;
        const bool horizontal = entry.kind == Kind::modPitchDest || entry.kind == Kind::osc2KbCtrl
                                || entry.kind == Kind::filterSlope || entry.kind == Kind::arpRange;
        EXPECT_EQ (s->getSliderStyle(), horizontal ? juce::Slider::LinearHorizontal : juce::Slider::RotaryVerticalDrag) << entry.name;
    }

    // The counts add up to the whole inventory: 79 bound controls, 16 preset buttons and one popup
    // make 96.
    EXPECT_EQ (bound, 79);
    EXPECT_EQ (presets, 16);
    // The loop compares the page with the table only. These fixed names also pin the order itself,
    // which decides which control lies on top.
    EXPECT_EQ (page().getChildComponent (0)->getName(), "p_Mod2_Pitch_Dest");
    EXPECT_EQ (page().getChildComponent (1)->getName(), "15");
    EXPECT_EQ (page().getChildComponent (92)->getName(), "p_Arp_Range");
}

TEST_F (PanelEditorTest, BoundsFollowTheLayoutTableAtDesignAndHalfSize)
{
    struct KindSize { Kind kind; int w, h; };
    const KindSize sizes[] = { { Kind::knob, 72, 78 }, { Kind::bigKnob, 126, 127 }, { Kind::switch6, 76, 88 },
                               { Kind::switch4, 76, 87 }, { Kind::rectangleToggle, 36, 25 }, { Kind::presetButton, 36, 25 },
                               { Kind::highRange, 36, 25 }, { Kind::roundToggle, 26, 26 }, { Kind::modPitchDest, 74, 25 },
                               { Kind::osc2KbCtrl, 74, 25 }, { Kind::filterSlope, 118, 25 }, { Kind::glideType, 68, 36 },
                               { Kind::modDest, 58, 56 }, { Kind::glideOsc, 40, 37 }, { Kind::arpRange, 119, 35 },
                               { Kind::popup, 60, 41 } };
    const auto& entries = PanelEditorLayout::entries();
    // The editor fits its window to the screen, so the design size is set here, whatever the display.
    page().setBounds (0, 0, 1440, 526);

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto box = PanelEditorLayout::boundsAt (entries[i], 1440, 526);
        EXPECT_EQ (page().getChildComponent ((int) i)->getBounds(), box) << entries[i].name;
        // No box may reach outside the panel at the design size.
        EXPECT_TRUE (page().getLocalBounds().contains (box)) << entries[i].name;

        for (const auto& size : sizes)
        {
            if (size.kind == entries[i].kind)
            {
                // Width and height are packed into one number so that a single check covers both:
                // a knob of 72 by 78 becomes 72078. Heights below 1000 keep the two parts from
                // mixing.
                EXPECT_EQ (box.getWidth() * 1000 + box.getHeight(), size.w * 1000 + size.h) << entries[i].name;
            }
        }
    }

    // Left edges of the preset buttons as fractions of the panel width. The first is 0.1528 * 1440
    // = 220.03, which rounds to 220.
    const float presetFx[] = { 0.1528f, 0.1917f, 0.2306f, 0.2694f, 0.3090f, 0.3479f, 0.3868f, 0.4257f,
                               0.4653f, 0.5042f, 0.5431f, 0.5819f, 0.6215f, 0.6604f, 0.6993f, 0.7382f };

    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ (child (juce::String (n)).getBounds().getTopLeft(),
                   juce::Point<int> (juce::roundToInt (presetFx[n - 1] * 1440.0f), 488)) << n;

    EXPECT_EQ (child ("BankOn").getBounds().getTopLeft(), juce::Point<int> (123, 488));
    EXPECT_EQ (child ("p_Osc1_Octave").getY(), 136) << "beside its wave knob";
    EXPECT_EQ (child ("p_Osc2_Octave").getY(), 268);
    EXPECT_EQ (page().getPopup().getBounds(), juce::Rectangle<int> (1248, 40, 60, 41));

    // Half size: the table again, and the looks chosen at the design size stay.
    auto* cutoffLook = &slider ("p_Filter_Cutoff").getLookAndFeel();
    // Moves the popup out of place first, so the loop below shows that a resize puts it back where
    // the table says.
    page().getPopup().setTopLeftPosition (10, 10);
    page().setSize (720, 263);

    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ (page().getChildComponent ((int) i)->getBounds(), PanelEditorLayout::boundsAt (entries[i], 720, 263)) << entries[i].name;

    // Half of 36 by 25 is 18 by 12.5, and the height comes out as 12. Both are packed into one
    // number again, 1812.
    EXPECT_EQ (child ("1").getBounds().getWidth() * 100 + child ("1").getBounds().getHeight(), 18 * 100 + 12);
    // Compares addresses: the knob must keep the very same look object after the resize.
    EXPECT_EQ (&slider ("p_Filter_Cutoff").getLookAndFeel(), cutoffLook);
}

TEST_F (PanelEditorTest, WhereBoxesOverlapTheLaterChildTakesTheClick)
{
    const auto earlier = child ("15").getBounds(), later = child ("p_Filter_EG_Amt").getBounds();
    const auto overlap = earlier.getIntersection (later);
    // Without a shared area the next check would prove nothing, so the test stops if the layout no
    // longer overlaps.
    ASSERT_FALSE (overlap.isEmpty());
    EXPECT_EQ (page().getComponentAt (overlap.getCentre()), &child ("p_Filter_EG_Amt"));
}

//==============================================================================
TEST_F (PanelEditorTest, KnobsTogglesAndStepsReachTheInstrumentAndTheHost)
{
    HostRecorder host (processor());
    const auto cutoff = id ("p_Filter_Cutoff"), osc1On = id ("p_Osc1_On"), slope = id ("p_Filter_Slope");

    // The synchronous notification makes this count as a user's change, which is what sends it to
    // the instrument and the host.
    slider ("p_Filter_Cutoff").setValue (5000.0, juce::sendNotificationSync);
    EXPECT_EQ (onInstrument ("p_Filter_Cutoff"), 5000);

    // The expected value is the opposite of the state found here, so the test does not depend on
    // how the sound starts out.
    const bool wasOn = button ("p_Osc1_On").getToggleState();
    click (button ("p_Osc1_On"));
    EXPECT_EQ (onInstrument ("p_Osc1_On"), wasOn ? 0 : 1);

    auto& slopeSelector = dynamic_cast<LedSelector&> (child ("p_Filter_Slope"));
    const auto slopeBefore = (int) slopeSelector.getValue();
    click (slopeSelector.getStepButton (0));
    // The slope steps up through 0 to 3 and wraps from 3 to 0.
    EXPECT_EQ (onInstrument ("p_Filter_Slope"), slopeBefore < 3 ? slopeBefore + 1 : 0);

    const juce::StringArray expected { "begin " + juce::String (cutoff), "value " + juce::String (cutoff),
                                       "begin " + juce::String (osc1On), "value " + juce::String (osc1On), "end " + juce::String (osc1On),
                                       "begin " + juce::String (slope), "value " + juce::String (slope) };
    // The list is compared while the gestures of the knob and the slope are still open, which is
    // why they have no end event yet. The toggle has already ended its own.
    EXPECT_EQ (host.events, expected);

    // The knob's and the selector's gestures end 750 ms after their last change.
    EXPECT_TRUE (session.runUntil ([&] { return host.events.contains ("end " + juce::String (cutoff))
                                                 && host.events.contains ("end " + juce::String (slope)); }))
        << host.events.joinIntoString (", ");
}

TEST_F (PanelEditorTest, ShiftHeldWhenADragStartsKeepsTheKnobInVelocityModeUntilTheDragEnds)
{
    auto& cutoff = dynamic_cast<Qln52Slider&> (child ("p_Filter_Cutoff"));
    bool shift = false;
    // The hook captures the flag by reference, so the loop can let go of Shift in the middle of a
    // drag.
    page().currentModifiers = [&shift] { return withModifiers (shift ? juce::ModifierKeys::shiftModifier : 0); };
    const juce::Point<float> press { 36.0f, 39.0f };

    for (const bool held : { false, true })
    {
        shift = held;
        cutoff.mouseDown (ControlTestSupport::mouseAt (cutoff, press, press));
        // Shift is released before the first move, so velocity mode below can only come from the
        // state at the press.
        shift = false;   // let go during the drag
        cutoff.mouseDrag (ControlTestSupport::mouseAt (cutoff, press.translated (0.0f, -30.0f), press));
        EXPECT_EQ (cutoff.getVelocityBasedMode(), held) << (held ? "Shift held at the press" : "no Shift");
        cutoff.mouseUp (ControlTestSupport::mouseAt (cutoff, press.translated (0.0f, -30.0f), press));
        EXPECT_FALSE (cutoff.getVelocityBasedMode()) << "the next drag starts by distance again";
    }
}

TEST_F (PanelEditorTest, AToggleOpensAndClosesItsGestureAtOnceExceptInLiveWhereItEndsLater)
{
    HostQuirks live;
    live.abletonLive = true;

    struct Case { const char* host; HostQuirks quirks; bool endsAtOnce; };
    const Case cases[] = { { "any host", {}, true }, { "Live", live, false } };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.host);
        // This test opens an editor of its own for each case, because the host's quirks are handed
        // over when it is built.
        OpenEditor inHost ({ "Quillatern 52" }, k.quirks);
        inHost.openPastFirstRequest();
        auto& processorInHost = *inHost.built.processor;
        auto& panel = *processorInHost.editor->frontPanel;
        auto* osc1On = dynamic_cast<juce::Button*> (childNamed (panel, "p_Osc1_On"));
        ASSERT_NE (osc1On, nullptr);
        const auto osc1 = juce::String (processorInHost.getParameterIDFromName ("p_Osc1_On"));
        // Declared after the editor session, so it is destroyed first and can still remove itself
        // from the parameters.
        HostRecorder host (processorInHost);

        osc1On->triggerClick();
        ASSERT_GE (pumpMessagesUntil ([&] { return host.events.contains ("value " + osc1); }), 0);

        if (k.endsAtOnce)
        {
            EXPECT_EQ (host.events, juce::StringArray ("begin " + osc1, "value " + osc1, "end " + osc1));
            continue;
        }

        // The gesture's timer is stepped here: the framework's timer thread may fire a timer
        // early by however long it had been idle, so the clock cannot tell its length.
        auto& timers = *processorInHost.automationTimers;
        // The parameter id also identifies the gesture and its timer, so the callback further down
        // ends this parameter's gesture only.
        const auto index = processorInHost.getParameterIDFromName ("p_Osc1_On");
        EXPECT_EQ (host.events, juce::StringArray ("begin " + osc1, "value " + osc1)) << "the gesture stays open";
        EXPECT_TRUE (timers.isGestureOpen (index));
        ASSERT_TRUE (timers.isTimerRunning (index)) << "until its timer ends it";

        // Calling the tick by hand ends the gesture without waiting. The timer must also be
        // stopped afterwards, or it would go on firing.
        timers.timerCallback (index);
        EXPECT_EQ (host.events, juce::StringArray ("begin " + osc1, "value " + osc1, "end " + osc1)) << "it ends at the tick";
        EXPECT_FALSE (timers.isGestureOpen (index));
        EXPECT_FALSE (timers.isTimerRunning (index));
    }
}

TEST_F (PanelEditorTest, AltClickAndTypedValuesReachTheInstrumentButNotTheHost)
{
    auto& cutoff = dynamic_cast<Qln52Slider&> (child ("p_Filter_Cutoff"));
    cutoff.setValue (100.0, juce::sendNotificationSync);
    // Waits longer than the 750 ms after which a knob's gesture ends, so the setup leaves no late
    // end event for the recorder.
    pumpMessagesFor (900);
    HostRecorder host (processor());

    // This hook belongs to the knob alone. The page still sees no modifier, and so the typed entry
    // further down is able to open.
    cutoff.isAltDown = [] { return true; };
    cutoff.mouseDown (ControlTestSupport::mouseAt (cutoff, { 20.0f, 20.0f }, { 20.0f, 20.0f }));
    // The Alt-click's change arrives after the mouse handler has returned, so it needs some
    // pumping.
    pumpMessagesFor (30);
    EXPECT_EQ (onInstrument ("p_Filter_Cutoff"), 16383) << "Alt-click returns to the table's default";
    // The Alt-click does reach the host as a value event. It is the typed entry below that must
    // add none.
    EXPECT_TRUE (host.events.contains ("value " + juce::String (id ("p_Filter_Cutoff"))));

    host.events.clear();
    page().openTypedEntry (&cutoff);
    page().getPopup().getLabel()->getCurrentTextEditor()->setText ("1234", false);
    // Passing false keeps the editor's text, so closing it commits the entry as pressing Return
    // would.
    page().getPopup().getLabel()->hideEditor (false);
    EXPECT_EQ (onInstrument ("p_Filter_Cutoff"), 1234);
    EXPECT_TRUE (host.events.isEmpty()) << host.events.joinIntoString (", ");
}

TEST_F (PanelEditorTest, SyncedRatesCarryTheirClockDivisionAlong)
{
    struct Case { const char* rate; const char* sync; const char* division; bool syncOn; };
    const Case cases[] = { { "p_LFO1_Rate", "p_LFO1_Sync", "p_LFO1_Clk_Div", true },
                           { "p_LFO2_Rate", "p_LFO2_Sync", "p_LFO2_Clk_Div", true },
                           { "p_Arp_Rate",  "p_Arp_Sync",  "p_Arp_Clk_Div",  true },
                           { "p_LFO1_Rate", "p_LFO1_Sync", "p_LFO1_Clk_Div", false } };

    // At 8900 the knob stands at 10.87 of the division's 20 steps: the division is 11 in the
    // editor and on the instrument alike.
    for (const auto& c : cases)
    {
        processor().applyParameter (id (c.sync), c.syncOn ? 1.0f : 0.0f, false);
        processor().applyParameter (id (c.division), 0.0f, false);
        // The rate is set to 0 silently, so the 8900 that follows is always a real change and the
        // only one that can move the division.
        slider (c.rate).setValue (0.0, juce::dontSendNotification);
        slider (c.rate).setValue (8900.0, juce::sendNotificationSync);
        // 8900 / 16383 * 20 is 10.87, which rounds to 11. With sync off the division must stay at
        // the 0 set above.
        EXPECT_EQ (parameters().getValue (id (c.division)), c.syncOn ? 11.0f : 0.0f) << c.rate;

        if (c.syncOn)
        {
            EXPECT_EQ (onInstrument (c.division), 11) << c.rate;
        }
    }

    // Switching an LFO's sync on starts the division at the rate; the arpeggiator's copies nothing.
    for (const auto& [rate, sync, division, copies] : { std::tuple { "p_LFO2_Rate", "p_LFO2_Sync", "p_LFO2_Clk_Div", true },
                                                        std::tuple { "p_Arp_Rate", "p_Arp_Sync", "p_Arp_Clk_Div", false } })
    {
        processor().applyParameter (id (sync), 0.0f, false);
        processor().applyParameter (id (division), 0.0f, false);
        processor().applyParameter (id (rate), 0.5f, false);
        // Brings the sync button in line with the parameter that was just switched off, so the
        // click turns it on and not off.
        page().updateParametersFromFilter();
        click (button (sync));
        // Both sides are on the host's scale from 0 to 1, so a copied rate of 0.5 reads as a
        // division of 0.5.
        EXPECT_EQ (parameters().getHostValue (id (division)), copies ? 0.5f : 0.0f) << sync;
    }
}

TEST_F (PanelEditorTest, BankButtonAndPresetButtonsChooseBanksAndSlots)
{
    // Discards the traffic caused by opening the editor, so the comparison below starts with the
    // click.
    newlyReceived();
    click (button ("BankOn"));
    // One NRPN change takes four controller messages: 63 and 62 select the parameter, 06 and 26
    // carry the high and low part of the value. Here parameter 06 / 20 is set to 1.
    EXPECT_EQ (newlyReceived().joinIntoString (" "), "B06306 B06220 B00600 B02601");

    click (button ("3"));
    EXPECT_EQ (parameters().getValue (id ("BankNum")), 2.0f);
    // With the bank button lit, a preset button picks a bank. Button 3 sends bank 2, counted from
    // zero, and only then switches the bank button off, so the order of the two groups matters.
    EXPECT_EQ (newlyReceived().joinIntoString (" "), "B06306 B06221 B00600 B02602 B06306 B06220 B00600 B02600");
    EXPECT_FALSE (button ("BankOn").getToggleState());
    EXPECT_EQ (processor().currentPresetNumber.load(), -1);
    page().updateParametersFromFilter();

    // No slot is chosen yet in the new bank, so no preset button may stay lit after the refresh.
    for (int n = 1; n <= 16; ++n)
        EXPECT_FALSE (button (juce::String (n)).getToggleState()) << n;

    std::vector<int> chosen;
    // The callback already in place is copied before it is replaced, and the new one calls it.
    // Without that call the processor would not take up the slot.
    const auto wired = page().onBankSlotChosen;
    page().onBankSlotChosen = [&] (int slot) { chosen.push_back (slot); wired (slot); };
    click (button ("5"));
    // Bank 2 holds the slots from 2 * 16 = 32, and button 5 is the fifth of them: 32 + 4 = 36.
    EXPECT_EQ (chosen, std::vector<int> { 36 });
    EXPECT_EQ (processor().currentPresetNumber.load(), 36);
    // The slot goes out as a program change on the first channel, C0 followed by 36 in
    // hexadecimal, which is 24.
    EXPECT_TRUE (newlyReceived().contains ("C0" + juce::String::toHexString (36).paddedLeft ('0', 2).toUpperCase()));
    page().updateParametersFromFilter();
    EXPECT_TRUE (button ("5").getToggleState());
}

TEST_F (PanelEditorTest, APresetButtonChoosesTheSlotOfTheBankTheHostShows)
{
    // The host sets the bank between two of them: the nearer one is the bank, for the
    // host's text and for the slot a preset button chooses.
    const int bankNum = id ("BankNum");
    auto* parameter = processor().getParameters()[bankNum];
    processor().setParameter (bankNum, 8.6f / 15.0f);
    // The position 8.6 is nearest to bank 9 counted from zero, which the host's text shows as 10.
    ASSERT_EQ (parameter->getText (parameter->getValue(), 100), "10");

    std::vector<int> chosen;
    // Only records the slot and does not pass it on, so the processor is not asked to change its
    // sound here.
    page().onBankSlotChosen = [&] (int slot) { chosen.push_back (slot); };
    click (button ("1"));
    // Button 1 is the first slot of bank 9, so it is 9 * 16 = 144. Cutting 8.6 down to 8 would
    // give 128.
    EXPECT_EQ (chosen, std::vector<int> { 9 * 16 });
}

TEST_F (PanelEditorTest, TheLitPresetButtonFollowsTheSlotTheBankAndThePanelSound)
{
    struct Case { int presetNumber; bool bankOn; float bankNum; bool panelOn; int lit; };
    // Slot 17 is 1 * 16 + 1, so button 2 is lit, and 255 lights button 16. A slot of -1 lights
    // none. With the bank button on, the bank decides: bank 15 lights 16 even though slot 3 would
    // light 4. With PanelOn set nothing is lit, whatever the slot.
    const Case cases[] = { { 17, false, 0, false, 2 }, { 255, false, 0, false, 16 }, { -1, false, 0, false, 0 },
                           { 3, true, 15, false, 16 }, { 17, false, 0, true, 0 } };

    for (const auto& c : cases)
    {
        processor().currentPresetNumber = c.presetNumber;
        processor().applyParameter (id ("BankOn"), c.bankOn ? 1.0f : 0.0f, false);
        // setValue takes the bank as a plain number from 0 to 15, whereas applyParameter around it
        // takes the host's scale from 0 to 1.
        parameters().setValue (id ("BankNum"), c.bankNum);
        processor().applyParameter (id ("PanelOn"), c.panelOn ? 1.0f : 0.0f, false);
        page().updateParametersFromFilter();

        for (int n = 1; n <= 16; ++n)
            EXPECT_EQ (button (juce::String (n)).getToggleState(), n == c.lit) << c.presetNumber << " " << n;
    }
}

//==============================================================================
TEST_F (PanelEditorTest, TheInstrumentsChangesAreShownSilentlyAtTheNextPoll)
{
    HostRecorder host (processor());
    // Empties the record first, because the loop at the end judges each message received after
    // this point.
    newlyReceived();
    session.instrument.turnKnob ({ 3, 115 }, 4321);
    // The panel picks up the turned knob by polling, so the test waits for the slider to show it
    // and does not expect it at once.
    ASSERT_TRUE (session.runUntil ([&] { return slider ("p_Filter_Cutoff").getValue() == 4321.0; }));

    host.events.clear();
    processor().requestPanelSound();
    // Leaves time for the answer to arrive and for the page to show it before the controls are
    // compared.
    session.run (400);

    for (auto* c : page().getChildren())
    {
        const auto paramId = id (c->getName());

        // Children without a parameter, the preset buttons and the popup, are left out by the id
        // check.
        if (auto* s = dynamic_cast<juce::Slider*> (c); s != nullptr && paramId >= 0)
        {
            EXPECT_EQ (s->getValue(), parameters().getValue (paramId)) << c->getName();
        }
        else if (auto* b = dynamic_cast<juce::Button*> (c); b != nullptr && paramId >= 0)
        {
            // A toggle counts as on when its stored value does not round to 0, so 0.4 would be off
            // and 0.6 on.
            EXPECT_EQ (b->getToggleState(), std::roundf (parameters().getValue (paramId)) != 0.0f) << c->getName();
        }
    }

    // A control message here would mean that a shown value had been sent back to the instrument as
    // if the user had changed it. System exclusive messages start with F0 and are allowed.
    for (const auto& line : newlyReceived())
        EXPECT_TRUE (line.startsWith ("F0")) << "only the request goes out: " << line;
}

TEST_F (PanelEditorTest, KnobBehaviorIsMatchedExactly)
{
    struct Case { const char* setting; juce::Slider::SliderStyle expected; };
    const Case cases[] = { { "Horizontal", juce::Slider::RotaryHorizontalDrag }, { "horizontal", juce::Slider::RotaryHorizontalDrag },
                           { "Rotary", juce::Slider::Rotary }, { "", juce::Slider::Rotary }, { "Vertical", juce::Slider::RotaryVerticalDrag } };

    for (const auto& c : cases)
    {
        processor().settingsFile->setValue ("KnobBehavior", c.setting);
        // The setting is read again on a refresh, so a new drag style takes effect without
        // reopening the editor.
        page().updateParametersFromFilter();
        EXPECT_EQ (slider ("p_Filter_Cutoff").getSliderStyle(), c.expected) << c.setting;
        EXPECT_EQ (slider ("p_Osc1_Octave").getSliderStyle(), c.expected) << c.setting;
        // A selector keeps its own style, since the setting applies to knobs and switches such as
        // the two above.
        EXPECT_EQ (slider ("p_Filter_Slope").getSliderStyle(), juce::Slider::LinearHorizontal) << c.setting;
    }
}

//==============================================================================
TEST_F (PanelEditorTest, TypedEntryStoresWhatTheRuleReads)
{
    struct Case { const char* typed; int stored; };
    // A number beyond the range is clamped, trailing letters are ignored, and text that starts
    // with no number stores 0. "nan" stores nothing, so the value from before the entry stays.
    const Case cases[] = { { "20000", 16383 }, { "abc", 0 }, { "1234xyz", 1234 }, { "nan", 777 } };
    auto& label = *page().getPopup().getLabel();

    // Converts to the host's scale from 0 to 1, which applyParameter expects.
    const auto setCutoff = [this] (float value) { processor().applyParameter (id ("p_Filter_Cutoff"), value / 16383.0f, false); };

    for (const auto& c : cases)
    {
        // Starting each case from 777 makes "left unchanged" different from "stored 0".
        setCutoff (777.0f);
        page().openTypedEntry (&child ("p_Filter_Cutoff"));
        ASSERT_TRUE (label.isBeingEdited()) << c.typed;
        label.getCurrentTextEditor()->setText (c.typed, false);
        label.hideEditor (false);
        EXPECT_EQ (parameters().getValue (id ("p_Filter_Cutoff")), (float) c.stored) << c.typed;
    }

    setCutoff (777.0f);
    page().openTypedEntry (&child ("p_Filter_Cutoff"));
    label.getCurrentTextEditor()->setText ("5000", false);
    // The key goes to the page, which must report it as handled and close the editor without
    // committing the 5000.
    EXPECT_TRUE (page().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (label.isBeingEdited());
    EXPECT_EQ (parameters().getValue (id ("p_Filter_Cutoff")), 777.0f) << "Escape stores nothing";
}

TEST_F (PanelEditorTest, TypedEntryCommitsToTheControlItWasOpenedOn)
{
    auto& label = *page().getPopup().getLabel();
    slider ("p_Filter_Resonance").setValue (300.0, juce::sendNotificationSync);
    page().openTypedEntry (&child ("p_Filter_Cutoff"));
    // A complete drag on another knob takes place while the entry is open. If the page committed
    // to the control touched last, the 5000 would land on the resonance.
    page().sliderDragStarted (&slider ("p_Filter_Resonance"));
    page().sliderDragEnded (&slider ("p_Filter_Resonance"));
    label.getCurrentTextEditor()->setText ("5000", false);
    label.hideEditor (false);
    EXPECT_EQ (parameters().getValue (id ("p_Filter_Cutoff")), 5000.0f);
    EXPECT_EQ (parameters().getValue (id ("p_Filter_Resonance")), 300.0f);
}

TEST_F (PanelEditorTest, NothingOpensOnASteppedControlOrWithAlt)
{
    // A switch with few steps takes no typed number, so the request is ignored and the popup's
    // label stays closed.
    page().openTypedEntry (&child ("p_Osc1_Octave"));
    EXPECT_FALSE (page().getPopup().getLabel()->isBeingEdited());

    // The cutoff knob accepts typed entry in the other tests, so here it is the Alt key alone that
    // keeps the editor shut.
    page().currentModifiers = [] { return withModifiers (juce::ModifierKeys::altModifier); };
    page().openTypedEntry (&child ("p_Filter_Cutoff"));
    EXPECT_FALSE (page().getPopup().getLabel()->isBeingEdited());
}
