/*
 * Checks the extended page against an emulated instrument: where its controls lie, what its
 * choosers offer, and how edits travel. Tests act on controls by calling their mouse handlers,
 * triggering clicks or typing into the pop-up, then compare three places: the processor's
 * parameter manager, the instrument's own value, and the changes and gestures a recording host
 * hears. Which of these an edit reaches depends on its kind, as a drag tells the host while a
 * typed value does not. Messages travel with a delay, so the session must run, or the queue be
 * flushed, before the instrument is asked.
 */
#include "ExtendedChoices.h"
#include "ExtendedLayout.h"
#include "OpenEditor.h"
#include "PanelExtended.h"
#include "ProcessorFixture.h"
#include "Qln52Slider.h"

namespace
{
    /** What the host hears of the processor's parameters. */
    struct RecordingHost : juce::AudioProcessorListener
    {
        // Parameter indices in order of arrival, with repeats kept, so that a test can tell one
        // gesture from two. The values passed along are not recorded.
        std::vector<int> changed, begins, ends;

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override   { changed.push_back (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override  { begins.push_back (index); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override    { ends.push_back (index); }

        void clear()   { changed.clear(); begins.clear(); ends.clear(); }
    };

    // Positions are relative to the component passed in. The last argument marks the event as a
    // drag when the pointer has left the point of the press, so a press, where both points are
    // equal, does not count as one.
    juce::MouseEvent mouseEvent (juce::Component& on, juce::Point<float> at, juce::Point<float> downAt,
                                 juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &on, &on, now, downAt, now, clicks, at != downAt };
    }

    int count (const std::vector<int>& ids, int id)
    {
        return (int) std::count (ids.begin(), ids.end(), id);
    }
}

/** The editor open on the emulated instrument, its extended page at the design size, and a host. */
class ExtendedPageTest : public ProcessorTest
{
public:
    // The page belongs to the editor, so the editor must be open before page() can be used. The
    // host starts listening only after that, which keeps the opening's own notifications out of
    // its lists. The page is sized by hand because the positions in the tests are design pixels.
    ExtendedPageTest()
    {
        session.openPastFirstRequest();
        session.run (50);
        processor().addListener (&host);
        page().setSize (PanelExtended::designWidth, PanelExtended::designHeight);
    }

    // The host is declared after the session and so is destroyed before it. Without this call the
    // processor would be left with a pointer to a listener that is gone.
    ~ExtendedPageTest() override   { processor().removeListener (&host); }

    PluginAudioProcessor& processor()   { return *session.built.processor; }
    PanelExtended& page()               { return *processor().editor->extendedPage; }
    // The number is the same one the host receives as a parameter index, so the two can be
    // compared directly.
    int idOf (const juce::String& name)  { return processor().getParameterIDFromName (name); }

    // Searches the page's direct children for an exact name, and a trailing space counts. A child
    // of the right name but another type is passed over. Throwing ends the test at once with the
    // name, instead of going on with a null reference.
    template <typename Type>
    Type& control (const juce::String& name)
    {
        for (auto* child : page().getChildren())
            if (child->getName() == name)
                if (auto* typed = dynamic_cast<Type*> (child))
                    return *typed;

        throw std::runtime_error (("no control " + name).toStdString());
    }

    /** The instrument's own value of a parameter, once everything sent has arrived. */
    int instrumentValue (const juce::String& name)
    {
        // Gives queued messages time to arrive. The instrument is then asked by the parameter's
        // NRPN number pair, not by the processor's index.
        session.run (30);
        const auto& row = processor().parametersManager.getRowInfo (idOf (name));
        return session.instrument.getParameterValue ({ row.nrpnMsb, row.nrpnLsb });
    }

    // Returns all the bends since the session began, not just the new ones, so a caller notes the
    // size beforehand and looks only at what follows it.
    std::vector<juce::MidiMessage> pitchBendsReceived()
    {
        processor().flushMessagesToInstrument();
        std::vector<juce::MidiMessage> bends;

        for (const auto& message : session.instrument.getReceived())
            if (message.isPitchWheel())
                bends.push_back (message);

        return bends;
    }

    // The path needs at least one point. Its first point serves as the press and also as the first
    // drag event, which does not move; the last point is where the button is released. Each event
    // carries the same starting point, as in a real drag.
    void drag (juce::Slider& slider, std::initializer_list<juce::Point<float>> path)
    {
        const auto start = *path.begin();
        slider.mouseDown (mouseEvent (slider, start, start));

        for (const auto& to : path)
            slider.mouseDrag (mouseEvent (slider, to, start));

        slider.mouseUp (mouseEvent (slider, *std::prev (path.end()), start));
    }

    /** A double-click on the page over the control, as the knobs hand it on. */
    void doubleClickOn (juce::Component& target, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
    {
        // The event goes to the page, so the point is in the page's coordinates. The controls are
        // its direct children, which means their bounds can be used as they are.
        const auto at = target.getBounds().getCentre().toFloat();
        page().mouseDoubleClick (mouseEvent (page(), at, at, mods, 2));
    }

    /** A slider's value, or a toggle's state as 0 or 1. */
    double shownValue (const juce::String& name)
    {
        // The lookup by the base type accepts both kinds of control, and the cast then tells them
        // apart. A control that is neither slider nor button makes the second lookup throw.
        if (auto* slider = dynamic_cast<juce::Slider*> (&control<juce::Component> (name)))
            return slider->getValue();

        return control<juce::Button> (name).getToggleState() ? 1.0 : 0.0;
    }

    // The pop-up's label does double duty: it shows a value on hover and becomes the text field
    // for typing one.
    juce::Label& entry()   { return *page().popValue->getLabel(); }

    // Puts the text into the open field without committing it. Afterwards hideEditor (false) takes
    // the value over and hideEditor (true) drops it. The assertion only leaves this helper, not
    // the test that called it.
    void type (const juce::String& text)
    {
        ASSERT_NE (entry().getCurrentTextEditor(), nullptr);
        entry().getCurrentTextEditor()->setText (text, false);
    }

    OpenEditor session;
    RecordingHost host;
};

//==============================================================================
TEST_F (ExtendedPageTest, ChildrenFollowTheLayoutTableAtEverySize)
{
    // The page's pixel column at the design size, in creation order.
    const juce::Rectangle<int> expected[] = {
        { 1044, 76, 40, 57 },  { 805, 62, 34, 167 },  { 50, 37, 72, 78 },    { 29, 268, 223, 25 },  { 187, 37, 72, 78 },
        { 434, 37, 72, 78 },   { 683, 37, 72, 78 },   { 948, 207, 72, 78 },  { 1096, 37, 72, 78 },  { 1180, 37, 72, 78 },
        { 1264, 37, 72, 78 },  { 1348, 37, 72, 78 },  { 1096, 184, 72, 78 }, { 1180, 184, 72, 78 }, { 1264, 184, 72, 78 },
        { 1348, 184, 72, 78 }, { 282, 182, 122, 25 }, { 282, 226, 122, 25 }, { 282, 270, 122, 25 }, { 531, 182, 122, 25 },
        { 531, 226, 122, 25 }, { 531, 270, 122, 25 }, { 788, 264, 80, 20 },  { 28, 164, 106, 20 },  { 413, 119, 106, 20 },
        { 292, 25, 106, 20 },  { 541, 25, 106, 20 },  { 941, 118, 77, 20 },  { 1292, 118, 106, 20 }, { 786, 36, 55, 20 },
        { 786, 219, 55, 20 },  { 1292, 264, 106, 20 }, { 413, 181, 106, 20 }, { 28, 119, 106, 20 },  { 662, 181, 106, 20 },
        { 662, 119, 106, 20 }, { 293, 119, 106, 20 }, { 542, 119, 106, 20 }, { 941, 70, 77, 20 },   { 941, 24, 77, 20 },
        { 168, 164, 36, 24 },  { 232, 164, 36, 24 },  { 201, 215, 36, 24 },  { 402, 226, 122, 25 }, { 651, 226, 122, 25 },
        { 164, 119, 106, 20 }, { 878, 62, 34, 167 },  { 326, 70, 36, 24 },   { 575, 70, 36, 24 },   { 1122, 264, 106, 20 },
        { 1122, 118, 106, 20 }, { 1044, 222, 40, 57 }, { 45, 215, 76, 24 },  { 829, 276, 60, 33 },
    };

    // Row, child and expected rectangle share one index, so the counts must agree before the loop
    // compares them.
    ASSERT_EQ (page().getNumChildComponents(), ExtendedLayout::numRows);

    for (int i = 0; i < ExtendedLayout::numRows; ++i)
    {
        const auto& row = ExtendedLayout::rows()[(size_t) i];
        auto* child = page().getChildComponent (i);
        EXPECT_EQ (child->getName(), juce::String (row.name)) << i;
        EXPECT_EQ (ExtendedLayout::boundsOf (row, 1440, 328), expected[i]) << row.name;

        // The pop-up attaches itself to whichever control it serves, so for its row only the
        // bounds worked out from the table are checked.
        if (row.kind != ExtendedLayout::Kind::popValue)
        {
            EXPECT_EQ (child->getBounds(), expected[i]) << row.name;
        }
    }

    EXPECT_EQ (page().getChildComponent (ExtendedLayout::numRows - 1), page().popValue.get()) << "the pop-up is the last child";

    page().setSize (720, 164);
    // These cannot be had by halving the pixels above with one rounding rule: 805 / 2 = 402.5
    // becomes 402 here, while 829 / 2 = 414.5 becomes 415 for the pop-up below. The bounds are
    // worked out from the table row at each size.
    struct Half { const char* name; juce::Rectangle<int> bounds; };
    for (const auto& half : { Half { "p_Arp_Gate_Len", { 25, 18, 36, 39 } }, Half { "p_Pitch_Wheel", { 402, 31, 17, 84 } },
                              Half { "p_Seq_MW_Ctrl", { 84, 82, 18, 12 } } })
        EXPECT_EQ (control<juce::Component> (half.name).getBounds(), half.bounds) << half.name;

    EXPECT_EQ (ExtendedLayout::boundsOf (ExtendedLayout::rows().back(), 720, 164), juce::Rectangle<int> (415, 138, 30, 16));
    // The hit tests below use design-size points, so the page has to be brought back first.
    page().setSize (1440, 328);

    // Later children lie on top where bounds overlap.
    const auto hits = [this] (int x, int y, juce::Component& lying)
    {
        // getComponentAt() returns the innermost component, which for a chooser may be the label
        // inside it. A hit on a descendant therefore counts too.
        auto* hit = page().getComponentAt (x, y);
        return hit == &lying || lying.isParentOf (hit);
    };
    // The wheel covers y from 62 to 228 and the chooser starts at 219, so both contain (820, 225)
    // and the later child wins. At y = 215 only the wheel is there. In the same way x = 403 lies
    // in a slider that starts at 402 and in the one to its left, which ends just before 404.
    EXPECT_TRUE (hits (820, 225, control<juce::ComboBox> ("p_Bend_Down_Amt")));
    EXPECT_EQ (page().getComponentAt (820, 215), &control<juce::Slider> ("p_Pitch_Wheel"));
    EXPECT_EQ (page().getComponentAt (403, 235), &control<juce::Slider> ("p_Mod1_Ctl4_Amt"));
    EXPECT_EQ (page().getComponentAt (652, 235), &control<juce::Slider> ("p_Mod2_Ctl4_Amt"));
}

TEST_F (ExtendedPageTest, ChoosersCarryTheirListsAndNothingSelectedTexts)
{
    // Item ids are the parameter's value plus one and may have gaps. The first modulation list
    // runs to id 94 with six ids left out, hence 88 items. An absent id past the last one checks
    // that the list ends there.
    struct Case { const char* name; int items; int firstId; const char* firstText; int lastId; const char* lastText;
                  std::vector<int> absent; const char* nothing; };
    const Case cases[] = {
        { "p_Pitch_Wheel_Dest", 4, 1, "NONE", 4, "BOTH", { 5 }, "CHOOSE" },
        { "p_Arp_Clk_Div", 21, 1, "4", 21, "1/64T", { 22 }, "CHOOSE" },
        { "p_A_EG_Clk_Div", 21, 1, "4", 21, "1/64T", {}, "CHOOSE" },
        { "p_Mod1_Pgm_Dest", 88, 1, "EG TIMES", 94, "RTCHT CT", { 22, 35, 36, 46, 47, 87, 95 }, "CHOOSE" },
        { "p_Mod2_Pgm_Dest", 88, 1, "EG TIMES", 94, "RTCHT CT", { 22, 87 }, "CHOOSE" },
        { "p_Seq_Mod_Dest", 89, 1, "NONE", 95, "MODWHEEL", { 22, 35, 36, 46, 47, 93 }, "CHOOSE" },
        { "p_Note_Priority", 3, 1, "LOW", 3, "LAST", {}, "CHOOSE" },
        { "p_Bend_Up_Amt", 25, 1, " 0", 25, "24", {}, "0" },
        { "p_Bend_Down_Amt", 25, 1, " 0", 25, "24", {}, "0" },
        { "p_Mod1_Ctl4_Src", 5, 1, "BREATH  ", 5, "LFO2    ", {}, "CHOOSE" },
        { "p_Mod2_Ctl4_Src", 5, 1, "BREATH  ", 5, "LFO2    ", {}, "CHOOSE" },
        { "p_Arp_Sync_Src ", 1, 1, "MIDI/TAP", 1, "MIDI/TAP", { 2, 3 }, "CHOOSE" },
        { "p_Mod1_Pgm_Src", 13, 1, "FILT EG", 13, "KB TRACK", {}, "CHOOSE" },
        { "p_KB_Transpose", 25, 1, "-12", 25, " 12", {}, "0" },
        { "p_KB_Octave", 5, 1, " -2", 5, "  2", {}, "0" },
        { "p_F_EG_GateSrc", 3, 1, "NOTES", 3, "BOTH", {}, "CHOOSE" },
    };

    for (const auto& c : cases)
    {
        auto& chooser = control<juce::ComboBox> (c.name);
        EXPECT_EQ (chooser.getNumItems(), c.items) << c.name;
        EXPECT_EQ (chooser.getItemId (0), c.firstId) << c.name;
        EXPECT_EQ (chooser.getItemText (0), c.firstText) << c.name;
        EXPECT_EQ (chooser.getItemId (c.items - 1), c.lastId) << c.name;
        EXPECT_EQ (chooser.getItemText (c.items - 1), c.lastText) << c.name;
        EXPECT_EQ (chooser.getTextWhenNothingSelected(), c.nothing) << c.name;
        EXPECT_FALSE (chooser.isTextEditable()) << c.name;

        for (auto id : c.absent)
            EXPECT_EQ (chooser.indexOfItemId (id), -1) << c.name << " id " << id;
    }

    // Position 12 is the middle of the 25 steps from -12 to 12, where the text is a word instead
    // of a zero.
    EXPECT_EQ (control<juce::ComboBox> ("p_KB_Transpose").getItemText (12), "OFF");
    // Looked up by id and not by position, because the gaps make the two drift apart.
    EXPECT_EQ (control<juce::ComboBox> ("p_Seq_Mod_Dest").getItemText (control<juce::ComboBox> ("p_Seq_Mod_Dest").indexOfItemId (87)), "F CUTOFF");
    EXPECT_EQ (control<juce::ComboBox> ("p_Mod1_Pgm_Dest").getItemText (control<juce::ComboBox> ("p_Mod1_Pgm_Dest").indexOfItemId (88)), "BEND UP");
    EXPECT_EQ (control<juce::ComboBox> ("p_Arp_Sync_Src ").getText(), "MIDI/TAP") << "chosen at construction";
    EXPECT_EQ (control<juce::ComboBox> ("p_Arp_Sync_Src ").getTextWhenNoChoicesAvailable(), "");
    EXPECT_EQ (control<juce::ComboBox> ("p_Note_Priority").getTextWhenNoChoicesAvailable(), "(no choices)");
}

TEST_F (ExtendedPageTest, DoubleClickValuesAreTheParametersDefaults)
{
    struct Case { const char* name; double value; };
    const Case cases[] = {
        { "p_Pitch_Wheel", 8192 }, { "p_Mod_Wheel", 0 }, { "p_Arp_Gate_Len", 8192 }, { "p_Arp_Swing", 8192 },
        { "p_Preset_Volume", 16383 }, { "p_F_EG_Vel_Amt", 2048 }, { "p_A_EG_Vel_Amt", 4096 }, { "p_Mod1_Ctl1_Amt", 16383 },
        { "p_Mod2_Ctl4_Amt", 8192 }, { "p_F_EG_Hold", 0 }, { "p_Seq_Mod_Amt", 0 }, { "p_F_EG_Attk_Exp", 0 },
        { "p_Arp_BF_Mode", 0 },
    };

    for (const auto& c : cases)
    {
        auto& slider = control<juce::Slider> (c.name);
        EXPECT_TRUE (slider.isDoubleClickReturnEnabled()) << c.name;
        EXPECT_EQ (slider.getDoubleClickReturnValue(), c.value) << c.name;
    }

    // A maximum of 1 makes this slider a two-position switch, while the next one spans the full
    // 14-bit range.
    EXPECT_EQ (control<juce::Slider> ("p_F_EG_Attk_Exp").getMaximum(), 1.0);
    EXPECT_EQ (control<juce::Slider> ("p_Arp_Gate_Len").getMaximum(), 16383.0);
    EXPECT_EQ (dynamic_cast<Qln52Slider*> (&control<juce::Slider> ("p_Arp_Swing")), nullptr) << "a plain bar";

    // Styles as built, before a refresh applies the knob behaviour.
    PanelExtended fresh (&processor());
    // Children are picked by their index in the layout table, as on the page itself.
    struct Style { int index; juce::Slider::SliderStyle style; };
    for (const auto& s : { Style { 9, juce::Slider::Rotary }, Style { 2, juce::Slider::RotaryVerticalDrag },
                           Style { 3, juce::Slider::LinearHorizontal }, Style { 1, juce::Slider::LinearVertical },
                           Style { 0, juce::Slider::Rotary } })
        EXPECT_EQ (dynamic_cast<juce::Slider*> (fresh.getChildComponent (s.index))->getSliderStyle(), s.style) << s.index;

    EXPECT_EQ (dynamic_cast<juce::Slider*> (fresh.getChildComponent (1))->getValue(), 8192.0) << "the wheel starts centred";
}

//==============================================================================
TEST_F (ExtendedPageTest, KnobDragChangesTheInstrumentsValueAndTellsTheHost)
{
    // Starts from the bottom so that the upward drag has room to raise the value, and without
    // notification so that the host hears only of the drag.
    auto& knob = control<juce::Slider> ("p_F_EG_Delay");
    knob.setValue (0.0, juce::dontSendNotification);
    drag (knob, { { 36, 60 }, { 36, 40 }, { 36, 10 } });

    EXPECT_GT (knob.getValue(), 0.0);
    EXPECT_EQ (instrumentValue ("p_F_EG_Delay"), (int) knob.getValue());
    // The drag may report several changes, so only a lower bound holds here, whereas the gesture
    // must begin exactly once.
    EXPECT_GE (count (host.changed, idOf ("p_F_EG_Delay")), 1);
    EXPECT_EQ (count (host.begins, idOf ("p_F_EG_Delay")), 1) << "one gesture for the whole drag";
    EXPECT_FALSE (page().sliderDragging);
    EXPECT_EQ (page().getEditedParamId(), idOf ("p_F_EG_Delay"));
}

TEST_F (ExtendedPageTest, WheelPlaysPitchBendOnTheReceiveChannelAndSpringsBack)
{
    // The setting counts from 0 and the channel from 1, so "15" means channel 16. "16" is held at
    // 16, and a missing or non-numeric setting falls back to channel 1.
    struct Case { const char* setting; int channel; };
    const Case cases[] = { { "0", 1 }, { "15", 16 }, { "16", 16 }, { nullptr, 1 }, { "abc", 1 } };
    auto& wheel = control<juce::Slider> ("p_Pitch_Wheel");

    for (const auto& c : cases)
    {
        if (c.setting == nullptr)
            processor().settingsFile->removeValue ("midi_channel_in");
        else
            processor().settingsFile->setValue ("midi_channel_in", c.setting);

        const auto before = pitchBendsReceived().size();
        // The press is at the middle of the wheel's 167 pixels, and the two drags go upward, which
        // raises the value above the centre of 8192.
        wheel.mouseDown (mouseEvent (wheel, { 17, 83 }, { 17, 83 }));
        wheel.mouseDrag (mouseEvent (wheel, { 17, 60 }, { 17, 83 }));
        wheel.mouseDrag (mouseEvent (wheel, { 17, 30 }, { 17, 83 }));
        const auto moved = (int) wheel.getValue();
        ASSERT_GT (moved, 8192) << c.channel;
        EXPECT_EQ (processor().pitchWheelValue, moved);
        EXPECT_TRUE (page().sliderDragging);
        wheel.mouseUp (mouseEvent (wheel, { 17, 30 }, { 17, 83 }));
        EXPECT_FALSE (page().sliderDragging);

        // The return to the centre is not complete when mouseUp() returns, so the session runs
        // until both the wheel and the processor show it.
        ASSERT_TRUE (session.runUntil ([&] { return wheel.getValue() == 8192.0 && processor().pitchWheelValue == 8192; }));
        const auto bends = pitchBendsReceived();
        // Two at the least: one for the movement and one for the return. The last two are then
        // compared by value.
        ASSERT_GE (bends.size(), before + 2);

        for (auto i = before; i < bends.size(); ++i)
            EXPECT_EQ (bends[i].getChannel(), c.channel) << (c.setting != nullptr ? c.setting : "missing");

        EXPECT_EQ (bends[bends.size() - 2].getPitchWheelValue(), moved);
        EXPECT_EQ (bends.back().getPitchWheelValue(), 8192) << "back to the centre on release";
        EXPECT_EQ (instrumentValue ("p_Pitch_Wheel"), 8192);
    }
}

TEST_F (ExtendedPageTest, SyncedClockDivisionsCopyTheirValueIntoTheRate)
{
    // Only the first three choosers feed a rate. The two envelope choosers are paired with a sync
    // and a rate that are not theirs, to show that these stay untouched.
    struct Case { const char* chooser; const char* sync; const char* rate; bool copies; };
    const Case cases[] = {
        { "p_Arp_Clk_Div", "p_Arp_Sync", "p_Arp_Rate", true },
        { "p_LFO1_Clk_Div", "p_LFO1_Sync", "p_LFO1_Rate", true },
        { "p_LFO2_Clk_Div", "p_LFO2_Sync", "p_LFO2_Rate", true },
        { "p_F_EG_Clk_Div", "p_Arp_Sync", "p_Arp_Rate", false },
        { "p_A_EG_Clk_Div", "p_LFO1_Sync", "p_LFO1_Rate", false },
    };

    for (const auto& c : cases)
    {
        for (const bool synced : { true, false })
        {
            processor().applyParameter (idOf (c.sync), synced ? 1.0f : 0.0f, false);
            // A known starting rate that differs from both divisions used below, so that equality
            // afterwards can only come from a copy. The lists are cleared next, which leaves just
            // the chooser's own effects to count.
            processor().applyParameter (idOf (c.rate), 0.25f, false);
            host.clear();

            auto& chooser = control<juce::ComboBox> (c.chooser);
            // Switches between ids 14 and 12 because choosing the id already selected would send
            // no notification. The synchronous kind has done its work by the next line.
            chooser.setSelectedId (chooser.getSelectedId() == 14 ? 12 : 14, juce::sendNotificationSync);
            const auto division = processor().parametersManager.getHostValue (idOf (c.chooser));
            // The value is the id less one, so id 14 stands for value 13, here converted to the
            // host's range of 0 to 1.
            EXPECT_FLOAT_EQ (division, processor().parametersManager.convertTo01 (idOf (c.chooser), (float) chooser.getSelectedId() - 1));

            const bool copied = processor().parametersManager.getHostValue (idOf (c.rate)) == division;
            EXPECT_EQ (copied, c.copies && synced) << c.chooser << (synced ? " synced" : " free");
            EXPECT_EQ (count (host.changed, idOf (c.rate)), 0) << "the host is not told of the rate";
            EXPECT_EQ (count (host.changed, idOf (c.chooser)), 1);

            if (copied)
            {
                EXPECT_EQ (instrumentValue (c.rate), (int) processor().parametersManager.getValue (idOf (c.rate)));
            }
        }
    }
}

TEST_F (ExtendedPageTest, ToggleGivesExactlyOneGestureAroundItsChange)
{
    auto& toggle = control<juce::Button> ("p_Arp_Step1_Reset");
    const auto id = idOf ("p_Arp_Step1_Reset");
    host.clear();
    toggle.triggerClick();
    // The click is posted and arrives later, so the test waits for the gesture's end. The further
    // run after it gives a surplus second gesture time to show up in the lists.
    ASSERT_TRUE (session.runUntil ([&] { return ! host.ends.empty(); }));
    session.run (50);

    EXPECT_TRUE (toggle.getToggleState());
    EXPECT_EQ (host.begins, std::vector<int> { id });
    EXPECT_EQ (host.ends, std::vector<int> { id });
    EXPECT_EQ (count (host.changed, id), 1);
    EXPECT_EQ (instrumentValue ("p_Arp_Step1_Reset"), 1);
}

TEST_F (ExtendedPageTest, RefreshShowsValuesAndSendsNothing)
{
    auto& manager = processor().parametersManager;
    manager.setValue (idOf ("p_A_EG_Hold"), 9000.0f);
    // Value 1 belongs to id 2, the middle entry, which reads "HIGH" below.
    manager.setValue (idOf ("p_Note_Priority"), 1.0f);
    // Value 21 would be id 22, one of the gaps in this list.
    manager.setValue (idOf ("p_Mod1_Pgm_Dest"), 21.0f);      // no item: nothing selected
    manager.setValue (idOf ("p_Seq_MW_Ctrl"), 1.0f);
    manager.setValue (idOf ("p_Arp_BF_Mode"), 1.0f);
    // The parameter's name has no trailing space but the chooser's has, and the two are not
    // connected: the chooser keeps its text below whatever is set here.
    manager.setValue (idOf ("p_Arp_Sync_Src"), 2.0f);
    processor().pitchWheelValue = 3000;
    processor().settingsFile->setValue ("KnobBehavior", "Horizontal");

    // Sends what is already waiting before the count is taken, so that earlier messages are not
    // put down to the refresh.
    processor().flushMessagesToInstrument();
    const auto sentBefore = session.built.route->sent.size();
    host.clear();
    page().updateParametersFromFilter();
    processor().flushMessagesToInstrument();
    session.run (50);

    EXPECT_EQ (session.built.route->sent.size(), sentBefore) << "a refresh sends nothing";
    EXPECT_TRUE (host.changed.empty() && host.begins.empty());
    EXPECT_EQ (control<juce::Slider> ("p_A_EG_Hold").getValue(), 9000.0);
    EXPECT_EQ (control<juce::ComboBox> ("p_Note_Priority").getText(), "HIGH");
    EXPECT_EQ (control<juce::ComboBox> ("p_Mod1_Pgm_Dest").getSelectedId(), 0);
    // getText() stays empty, as the text for an empty selection is only painted and is not the
    // chooser's content.
    EXPECT_EQ (control<juce::ComboBox> ("p_Mod1_Pgm_Dest").getText(), "");
    EXPECT_TRUE (control<juce::Button> ("p_Seq_MW_Ctrl").getToggleState());
    EXPECT_EQ (control<juce::Slider> ("p_Arp_BF_Mode").getValue(), 1.0);
    EXPECT_EQ (control<juce::ComboBox> ("p_Arp_Sync_Src ").getText(), "MIDI/TAP") << "bound to nothing";
    EXPECT_EQ (control<juce::Slider> ("p_Pitch_Wheel").getValue(), 3000.0) << "the wheel follows the instrument's";
    // The setting reaches the rotary knobs alone; the linear bars and wheels keep their styles.
    EXPECT_EQ (control<juce::Slider> ("p_Arp_Gate_Len").getSliderStyle(), juce::Slider::RotaryHorizontalDrag);
    EXPECT_EQ (control<juce::Slider> ("p_F_EG_Hold").getSliderStyle(), juce::Slider::RotaryHorizontalDrag);
    EXPECT_EQ (control<juce::Slider> ("p_Mod1_Ctl1_Amt").getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (control<juce::Slider> ("p_Mod_Wheel").getSliderStyle(), juce::Slider::LinearVertical);
}

//==============================================================================
TEST_F (ExtendedPageTest, TypedValuesReachTheInstrumentAndNotTheHost)
{
    // Text that is no number gives 0 and a number too large is held at 16383. The keyboard
    // tracking rows are typed in percent with 200 as the full range, so 100 is 16383 / 2 = 8191.5,
    // with or without the sign.
    struct Case { const char* name; const char* text; float expected; };
    const Case cases[] = {
        { "p_Arp_Gate_Len", "1234.5", 1234.5f },
        { "p_Arp_Gate_Len", "abc", 0.0f },
        { "p_Arp_Gate_Len", "99999", 16383.0f },
        { "p_LFO1_KB_Track", "100", 8191.5f },
        { "p_LFO1_KB_Track", "100%", 8191.5f },
        { "p_LFO2_KB_Track", "200%", 16383.0f },
        { "p_Seq_MW_Ctrl", "On", 1.0f },
        { "p_Seq_MW_Ctrl", "off", 0.0f },
        // The shared rule matches entries by text, then by number: "1" names neither entry.
        { "p_Seq_MW_Ctrl", "1", 0.0f },
    };

    for (const auto& c : cases)
    {
        const auto id = idOf (c.name);
        // Starts from a value other than the expected one, in the host's 0 to 1 range. Otherwise
        // an entry that did nothing would pass.
        processor().applyParameter (id, c.expected == 0.0f ? 0.5f : 0.0f, false);
        processor().sendToHardware = false;   // whatever the flag says, a typed value is sent
        host.clear();

        doubleClickOn (control<juce::Component> (c.name));
        ASSERT_TRUE (entry().isBeingEdited()) << c.name;
        EXPECT_EQ (page().popValue->getAttachedComponent(), &control<juce::Component> (c.name));
        type (c.text);
        entry().hideEditor (false);

        EXPECT_NEAR (processor().parametersManager.getValue (id), c.expected, 0.01f) << c.name << " " << c.text;
        // The manager keeps the fraction but the instrument holds whole numbers, so 1234.5 is
        // compared as 1234.
        EXPECT_EQ (instrumentValue (c.name), (int) processor().parametersManager.getValue (id)) << c.name << " " << c.text;
        EXPECT_TRUE (host.changed.empty()) << "the host is not told of typed values";
        EXPECT_FALSE (page().popValue->isVisible());

        page().updateParametersFromFilter();
        EXPECT_NEAR (shownValue (c.name), c.expected, 0.5) << "shown after the refresh, to the control's step";
    }

    // The flag was cleared in each round above and is set again once the loop is done.
    processor().sendToHardware = true;
}

TEST_F (ExtendedPageTest, ValueEntryIsNotOpenedWithAltOrOnSteppedRowsAndEscapeDiscards)
{
    auto& knob = control<juce::Slider> ("p_Seq_Mod_Amt");
    doubleClickOn (knob, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier));
    EXPECT_FALSE (entry().isBeingEdited()) << "Alt";

    doubleClickOn (control<juce::ComboBox> ("p_Note_Priority"));
    EXPECT_FALSE (entry().isBeingEdited()) << "stepped";

    const auto before = processor().parametersManager.getValue (idOf ("p_Seq_Mod_Amt"));
    doubleClickOn (knob);
    ASSERT_TRUE (entry().isBeingEdited());
    // The field opens with the value as formatted text, so the user edits what the pop-up would
    // show.
    EXPECT_EQ (entry().getText(), processor().parametersManager.getParameterText (idOf ("p_Seq_Mod_Amt")));
    type ("5000");
    // The page reports Escape as handled while an entry is open. A key it has no use for returns
    // false, as checked further down, and so can go on to others.
    EXPECT_TRUE (page().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (entry().isBeingEdited());
    EXPECT_EQ (processor().parametersManager.getValue (idOf ("p_Seq_Mod_Amt")), before);
    EXPECT_FALSE (page().popValue->isVisible());
    EXPECT_FALSE (page().keyPressed (juce::KeyPress ('a')));

    // Escape in the text field itself does the same.
    doubleClickOn (knob);
    type ("5000");
    entry().getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpMessagesFor (50);   // the field tells of Escape on the next pass of the loop
    EXPECT_FALSE (entry().isBeingEdited());
    EXPECT_EQ (processor().parametersManager.getValue (idOf ("p_Seq_Mod_Amt")), before);
    EXPECT_FALSE (page().popValue->isVisible());
}

TEST_F (ExtendedPageTest, TypedValueGoesToTheControlItWasOpenedFor)
{
    auto& opened = control<juce::Slider> ("p_F_EG_Hold");
    auto& dragged = control<juce::Slider> ("p_A_EG_Hold");
    doubleClickOn (opened);
    ASSERT_TRUE (entry().isBeingEdited());

    // The press makes another control the edited one while the entry stays open. The value must
    // follow the control that was remembered when the entry opened, not the current edited
    // parameter.
    dragged.mouseDown (mouseEvent (dragged, { 36, 39 }, { 36, 39 }));
    EXPECT_EQ (page().getEditedParamId(), idOf ("p_A_EG_Hold"));
    type ("4321");
    entry().hideEditor (false);
    // Released where it was pressed, so no drag takes place on the second knob.
    dragged.mouseUp (mouseEvent (dragged, { 36, 39 }, { 36, 39 }));

    EXPECT_FLOAT_EQ (processor().parametersManager.getValue (idOf ("p_F_EG_Hold")), 4321.0f);
    EXPECT_NE (processor().parametersManager.getValue (idOf ("p_A_EG_Hold")), 4321.0f);
}

//==============================================================================
TEST_F (ExtendedPageTest, HoverShowsTheValueAfterThreeQuartersOfASecondButNotWhileDraggingOrTyping)
{
    auto& popups = *processor().editor->getValuePopups();
    auto& knob = control<juce::Slider> ("p_Preset_Volume");
    // The hook below reads this variable by reference, so assigning to it moves the imaginary
    // pointer.
    juce::Component* under = &knob;
    // Stops the timer so that the watch advances only through the calls made here. The replaced
    // hook captures locals of this test, which is another reason why the timer must not call it
    // later.
    popups.stop();
    popups.componentUnderMouse = [&] (juce::Component& watched) { return &watched == &page() ? under : nullptr; };

    const auto ticks = [&] (int n) { for (int i = 0; i < n; ++i) popups.watchOnce(); };

    // Each tick stands for 250 ms. The first one only notices the control and starts from zero, so
    // three ticks make 500 ms and the fourth reaches 750.
    ticks (3);
    EXPECT_FALSE (page().popValue->isVisible()) << "500 ms";
    ticks (1);
    EXPECT_TRUE (page().popValue->isVisible()) << "750 ms";
    EXPECT_EQ (page().popValue->getAttachedComponent(), &knob);
    EXPECT_EQ (page().popValue->getLabel()->getText(), processor().parametersManager.getParameterText (idOf ("p_Preset_Volume")));
    EXPECT_EQ (page().lastChildName, "p_Preset_Volume");
    EXPECT_EQ (page().hoverTime, 750);

    // Away and back, while a slider drags: nothing moves.
    under = nullptr;
    ticks (1);
    EXPECT_FALSE (page().popValue->isVisible());
    under = &knob;
    // Set directly, without a real drag, because the watch looks only at this flag. Six ticks are
    // more than the four that would otherwise bring up the pop-up.
    page().sliderDragging = true;
    ticks (6);
    EXPECT_FALSE (page().popValue->isVisible()) << "dragging";
    EXPECT_EQ (page().lastChildName, "");
    page().sliderDragging = false;

    // While the entry is open the watch leaves the pop-up alone.
    doubleClickOn (control<juce::Slider> ("p_Arp_Gate_Len"));
    ASSERT_TRUE (entry().isBeingEdited());
    // The pointer is still over the volume knob, so without the open entry these ticks would have
    // moved the pop-up there.
    ticks (6);
    EXPECT_EQ (page().popValue->getAttachedComponent(), &control<juce::Slider> ("p_Arp_Gate_Len"));
    EXPECT_TRUE (page().popValue->isVisible());
    // Closes the entry and discards its text, so that the test ends without changing a value.
    entry().hideEditor (true);
}
