/*
 * Checks the LED selectors, sliders that show their value as lit LEDs and are stepped by small
 * buttons. A table of kinds gives each selector class a factory and a range, and the fixture
 * builds one from it, places it on a recording parent and listens to it. Tests set a value
 * silently or trigger a step button, let pending messages run, then compare the lit LEDs, the
 * value and the notification counts. The last tests look at geometry: how children scale and which
 * child receives a press.
 */
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <set>
#include "Arp_BF_Mode.h"
#include "Arp_Range_k.h"
#include "ControlTestSupport.h"
#include "Editor_HighRange.h"
#include "Extended_AttackCurve.h"
#include "Filter_Slope_k.h"
#include "Glide_Osc_k.h"
#include "Glide_Type_k.h"
#include "Mod_Dest_k.h"
#include "Mod_Pitch_Dest_k.h"
#include "Osc2_KB_Ctrl_k.h"

using namespace ControlTestSupport;

namespace
{
    using Make = std::function<std::unique_ptr<LedSelector>()>;

    // Hands back a factory instead of a selector, so the table can be built once and each fixture
    // still gets an instance of its own.
    template <typename Selector>
    Make make()  { return [] { return std::make_unique<Selector> ("p_Test"); }; }

    struct Kind { const char* name; Make create; double minimum, maximum; };

    const Kind kinds[] = {
        { "Glide_Type_k", make<Glide_Type_k>(), 0, 2 },         { "Glide_Osc_k", make<Glide_Osc_k>(), 0, 2 },
        { "Mod_Pitch_Dest_k", make<Mod_Pitch_Dest_k>(), 0, 2 }, { "Osc2_KB_Ctrl_k", make<Osc2_KB_Ctrl_k>(), 0, 3 },
        { "Filter_Slope_k", make<Filter_Slope_k>(), 0, 3 },     { "Mod_Dest_k", make<Mod_Dest_k>(), 0, 6 },
        { "Arp_Range_k", make<Arp_Range_k>(), 0, 6 },           { "Arp_BF_Mode", make<Arp_BF_Mode>(), 0, 10 },
        { "Extended_AttackCurve", make<Extended_AttackCurve>(), 0, 10 }, { "Editor_HighRange", make<Editor_HighRange>(), 1, 2 },
    };

    const Kind& kind (const juce::String& name)
    {
        for (const auto& k : kinds)
            if (name == k.name)
                return k;

        // A misspelt name in a case table fails its test with the name in the message, and no
        // wrong selector is tested in its place.
        throw std::invalid_argument (name.toStdString());
    }

    /** A selector as a page holds it: ranged, listened to, on a parent. */
    struct Placed
    {
        explicit Placed (const Kind& k) : selector (k.create())
        {
            selector->setRange (k.minimum, k.maximum, 1.0);
            // The default is the low end of the range, so a test that starts at the maximum sees a
            // real change when the default comes back.
            selector->setDoubleClickReturnValue (true, k.minimum);
            parent.setSize (400, 300);
            parent.addAndMakeVisible (*selector);
            selector->addListener (&listener);
        }

        /** The design positions of the LEDs lit now. */
        std::set<std::pair<int, int>> lit()
        {
            // A set makes the comparison independent of LED order. It holds positions from the
            // design table, so the result doesn't depend on the size the control has now.
            std::set<std::pair<int, int>> positions;

            for (int i = 0; i < selector->getNumLeds(); ++i)
                if (selector->getLed (i).getToggleState())
                    positions.insert ({ selector->getTable().leds[(size_t) i].x, selector->getTable().leds[(size_t) i].y });

            return positions;
        }

        // Mimics a page updating the control: no listener is told, and settling lets any deferred
        // work finish before the LEDs are read.
        void refresh (double value)  { selector->setValue (value, juce::dontSendNotification); settle(); }

        // Members are destroyed in reverse order, so the parent declared here outlives the
        // selector placed on it.
        RecordingParent parent;
        std::unique_ptr<LedSelector> selector;
        CountingSliderListener listener;
    };

    using Leds = std::set<std::pair<int, int>>;
}

TEST (LedSelector, EachValueLightsItsLeds)
{
    struct Case { const char* kind; double value; Leds lit; };
    // A value may light one LED, several or none. Mod_Dest_k at 3 lights both { 0, 0 } and { 44, 0
    // }, the LEDs that 2 and 4 light singly, while Osc2_KB_Ctrl_k lights nothing at 0 or at 3.
    const Case cases[] = {
        { "Glide_Type_k", 0, { { 0, 0 } } },  { "Glide_Type_k", 1, { { 27, 0 } } },  { "Glide_Type_k", 2, { { 54, 0 } } },
        { "Glide_Osc_k", 0, { { 0, 0 }, { 26, 0 } } }, { "Glide_Osc_k", 1, { { 0, 0 } } }, { "Glide_Osc_k", 2, { { 26, 0 } } },
        { "Mod_Pitch_Dest_k", 0, { { 0, 5 }, { 60, 5 } } }, { "Mod_Pitch_Dest_k", 1, { { 0, 5 } } }, { "Mod_Pitch_Dest_k", 2, { { 60, 5 } } },
        { "Osc2_KB_Ctrl_k", 0, {} }, { "Osc2_KB_Ctrl_k", 1, { { 0, 5 } } }, { "Osc2_KB_Ctrl_k", 2, { { 60, 5 } } }, { "Osc2_KB_Ctrl_k", 3, {} },
        { "Filter_Slope_k", 0, { { 0, 5 } } }, { "Filter_Slope_k", 1, { { 22, 5 } } }, { "Filter_Slope_k", 2, { { 74, 5 } } },
        { "Filter_Slope_k", 3, { { 96, 5 } } },
        { "Mod_Dest_k", 0, { { 0, 42 } } }, { "Mod_Dest_k", 1, { { 0, 21 } } }, { "Mod_Dest_k", 2, { { 0, 0 } } },
        { "Mod_Dest_k", 3, { { 0, 0 }, { 44, 0 } } }, { "Mod_Dest_k", 4, { { 44, 0 } } }, { "Mod_Dest_k", 5, { { 44, 21 } } },
        { "Mod_Dest_k", 6, { { 44, 42 } } },
        { "Arp_Range_k", 0, { { 0, 0 }, { 51, 0 } } }, { "Arp_Range_k", 1, { { 0, 0 } } }, { "Arp_Range_k", 3, { { 51, 0 } } },
        { "Arp_Range_k", 5, { { 103, 0 } } }, { "Arp_Range_k", 6, { { 51, 0 }, { 103, 0 } } },
        { "Arp_BF_Mode", 0, { { 1, 5 } } }, { "Arp_BF_Mode", 1, { { 61, 5 } } }, { "Arp_BF_Mode", 5, {} },
        { "Extended_AttackCurve", 0, { { 3, 16 } } }, { "Extended_AttackCurve", 1, { { 3, 0 } } },
    };

    for (const auto& c : cases)
    {
        Placed p (kind (c.kind));
        p.refresh (c.value);
        EXPECT_EQ (p.lit(), c.lit) << c.kind << " at " << c.value;
        EXPECT_EQ (p.listener.changes, 0) << c.kind << ": a refresh is silent";
    }
}

TEST (LedSelector, AStepButtonPressMovesTheValueAndTellsThePageOnceUnlessNothingChanged)
{
    struct Case { const char* kind; double before; int button; double after; };
    // With a single button the value steps up and wraps to the low end, as Glide_Type_k does from
    // 2 to 0. The wrap can come before the maximum: Osc2_KB_Ctrl_k goes from 2 to 0 though its
    // range ends at 3, and Arp_BF_Mode goes from 7 to 0. Arp_Range_k has a button for each
    // direction and stops at its ends, so button 0 at 0 and button 1 at 6 change nothing.
    const Case cases[] = {
        { "Glide_Type_k", 2, 0, 0 },        { "Glide_Type_k", 0, 0, 1 },
        { "Glide_Osc_k", 1, 0, 2 },         { "Mod_Pitch_Dest_k", 2, 0, 0 },
        { "Osc2_KB_Ctrl_k", 3, 0, 0 },      { "Osc2_KB_Ctrl_k", 1, 0, 2 },     { "Osc2_KB_Ctrl_k", 2, 0, 0 },
        { "Filter_Slope_k", 3, 0, 0 },      { "Mod_Dest_k", 6, 0, 0 },         { "Mod_Dest_k", 2, 0, 3 },
        { "Arp_Range_k", 0, 0, 0 },         { "Arp_Range_k", 6, 1, 6 },        { "Arp_Range_k", 3, 0, 2 },  { "Arp_Range_k", 3, 1, 4 },
        { "Arp_BF_Mode", 1, 0, 0 },         { "Arp_BF_Mode", 7, 0, 0 },        { "Extended_AttackCurve", 0, 0, 1 },
        { "Editor_HighRange", 1, 0, 2 },    { "Editor_HighRange", 2, 0, 1 },
    };

    for (const auto& c : cases)
    {
        Placed p (kind (c.kind));
        p.refresh (c.before);
        p.selector->getStepButton (c.button).triggerClick();
        settle();
        const auto what = juce::String (c.kind) + " " + juce::String (c.before) + " button " + juce::String (c.button);
        EXPECT_EQ (p.selector->getValue(), c.after) << what;
        // A press that leaves the value where it was, as at the ends of Arp_Range_k, must not
        // notify the page.
        EXPECT_EQ (p.listener.changes, c.after == c.before ? 0 : 1) << what;
        EXPECT_EQ (p.listener.dragStarts, 0) << what;
    }
}

TEST (LedSelector, PressesFollowTheLedsAcrossACycle)
{
    Placed p (kind ("Osc2_KB_Ctrl_k"));
    // Starts at 3, which is dark, and the first press leads to 0, which is dark as well. Only the
    // second press, to 1, lights an LED.
    p.refresh (3);
    EXPECT_TRUE (p.lit().empty());
    p.selector->getStepButton (0).triggerClick();
    settle();
    EXPECT_TRUE (p.lit().empty()) << "0 lights none";
    p.selector->getStepButton (0).triggerClick();
    settle();
    EXPECT_EQ (p.lit(), (Leds { { 0, 5 } }));
}

TEST (LedSelector, HighRangeIsItsOwnLampAndStartsUnlit)
{
    Editor_HighRange fresh ("p_LFO1_Range");
    settle();
    // Here the step button's own toggle state is the lamp, so the test reads the button and not
    // the LED positions.
    EXPECT_FALSE (fresh.getStepButton (0).getToggleState());

    Placed p (kind ("Editor_HighRange"));
    p.refresh (2);
    EXPECT_TRUE (p.selector->getStepButton (0).getToggleState());
    p.refresh (1);
    EXPECT_FALSE (p.selector->getStepButton (0).getToggleState());
}

TEST (LedSelector, TheBodyIgnoresPressesAndWheelsButADoubleClickReturnsToTheDefault)
{
    for (const auto& k : kinds)
    {
        Placed p (k);
        // Starting from the maximum means that neither a stray change nor the later return to the
        // minimum can go unnoticed.
        p.refresh (k.maximum);
        // One pixel in from the bottom left corner, a point on the selector's own body. The events
        // are passed straight to the selector, so no child can take them first.
        const juce::Point<float> corner { 1.0f, (float) p.selector->getHeight() - 1.0f };
        p.selector->mouseDown (mouseAt (*p.selector, corner, corner));
        p.selector->mouseDrag (mouseAt (*p.selector, corner.translated (-40, 60), corner));
        p.selector->mouseUp (mouseAt (*p.selector, corner.translated (-40, 60), corner));
        p.selector->mouseWheelMove (mouseAt (*p.selector, corner, corner), { 0.0f, 1.0f, false, false, false });
        settle();
        EXPECT_EQ (p.selector->getValue(), k.maximum) << k.name;
        EXPECT_EQ (p.listener.changes + p.listener.dragStarts, 0) << k.name;
        EXPECT_EQ (p.parent.wheelMoves, 1) << k.name << ": the wheel goes to the page";

        p.selector->mouseDoubleClick (mouseAt (*p.selector, corner, corner, 2));
        settle();
        EXPECT_EQ (p.selector->getValue(), k.minimum) << k.name;
        // The return to the default is reported as a complete gesture with one start, one change
        // and one end, unlike a step button press, which starts no drag.
        EXPECT_EQ (p.listener.dragStarts, 1) << k.name;
        EXPECT_EQ (p.listener.dragEnds, 1) << k.name;
        EXPECT_EQ (p.listener.changes, 1) << k.name;
    }
}

TEST (LedSelector, ChildrenScaleWithTheControl)
{
    Arp_Range_k atDesign ("p_Arp_Range"), wider ("p_Arp_Range");
    // At the design width of 117 the children sit exactly at their table positions. The second
    // control is two pixels wider, which is enough to show the scaling and its rounding.
    atDesign.setSize (117, 35);
    wider.setSize (119, 35);

    EXPECT_EQ (atDesign.getLed (4).getBounds(), juce::Rectangle<int> (103, 0, 14, 14));
    EXPECT_EQ (atDesign.getStepButton (1).getBounds(), juce::Rectangle<int> (66, 13, 36, 24));
    // The factors are design pixels over 117: 103 / 117 is 0.8803 and 14 / 117 is 0.1197. At width
    // 119 the LED moves to 104.76, rounded to 105, and its width of 14.24 stays 14.
    EXPECT_EQ (wider.getLed (4).getBounds(), juce::Rectangle<int> (juce::roundToInt (0.8803 * 119), 0, juce::roundToInt (0.1197 * 119), 14));
    EXPECT_EQ (wider.getStepButton (1).getBounds(), juce::Rectangle<int> (juce::roundToInt (0.5641 * 119), 13, juce::roundToInt (0.3077 * 119), 24));
    // The blank label is wider than the control itself: 1.0256 * 119 rounds to 122.
    EXPECT_EQ (wider.getBlankLabel (0).getBounds().getWidth(), juce::roundToInt (1.0256 * 119));
}

TEST (LedSelector, APressAnywhereOnAStepButtonReachesItWhereTheLedsAndTheBlankLabelOverlapIt)
{
    for (const auto& k : kinds)
    {
        Placed p (k);

        for (int i = 0; i < p.selector->getNumStepButtons(); ++i)
        {
            auto& button = p.selector->getStepButton (i);
            // A button may reach past the control, as on Arp_Range_k, where one starts at 13 and
            // is 24 high in a height of 35. Only the part inside can be pressed, so the area is
            // cut to the control's bounds.
            const auto area = button.getBounds().getIntersection (p.selector->getLocalBounds());
            int missed = 0;

            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    missed += p.selector->getComponentAt (x, y) != &button;

            EXPECT_EQ (missed, 0) << k.name << " button " << i << ": points where a press lands elsewhere";
        }
    }
}
