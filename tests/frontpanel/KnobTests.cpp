/*
 * Drives a rotary knob with synthetic mouse events and checks four behaviours: Alt-click, Alt held
 * during a drag, double-click, and the pointer's return after a drag. Each test builds a fresh
 * fixture that puts the knob on a recording parent and gives it a counting listener, so
 * notifications are checked along with the value. Changes may arrive after a handler has returned,
 * which is why some tests settle before they read the counts.
 */
#include <gtest/gtest.h>
#include "ControlTestSupport.h"
#include "Qln52Slider.h"

using namespace ControlTestSupport;

namespace
{
    struct KnobOnParent
    {
        KnobOnParent()
        {
            knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
            knob.setRange (0.0, 16383.0, 1.0);
            knob.setDoubleClickReturnValue (true, 16383.0);
            knob.setBounds (100, 100, 72, 78);
            parent.setBounds (0, 0, 1440, 526);
            parent.addAndMakeVisible (knob);
            knob.addListener (&listener);
            // The hook reads the field at each call, so a test can press or let go of Alt between
            // two mouse events. It captures this, so the fixture has to stay where it was built.
            knob.isAltDown = [this] { return alt; };
        }

        // The press point is kept because the later drag and release events carry it as their
        // origin, so a press has to come first.
        void press (juce::Point<float> at)   { knob.mouseDown (mouseAt (knob, at, at)); downAt = at; }
        void drag (juce::Point<float> to)    { knob.mouseDrag (mouseAt (knob, to, downAt)); }
        void release (juce::Point<float> at) { knob.mouseUp (mouseAt (knob, at, downAt)); }

        RecordingParent parent;
        Qln52Slider knob { "p_Filter_Cutoff" };
        CountingSliderListener listener;
        juce::Point<float> downAt;
        bool alt = false;
    };
}

TEST (Knob, AltClickReturnsToTheDefaultOnceAfterTheClickWithoutADrag)
{
    KnobOnParent k;
    k.alt = true;
    k.press ({ 36, 39 });
    k.release ({ 36, 39 });
    EXPECT_EQ (k.listener.changes, 0) << "the change arrives after the handler has returned";
    settle();
    EXPECT_EQ (k.knob.getValue(), 16383.0);
    EXPECT_EQ (k.listener.changes, 1);
    EXPECT_EQ (k.listener.dragStarts + k.listener.dragEnds, 0);

    k.press ({ 36, 39 });
    k.release ({ 36, 39 });
    settle();
    EXPECT_EQ (k.listener.changes, 1) << "already at the default: nothing to tell";
}

TEST (Knob, AltHeldMidDragFreezesTheValue)
{
    KnobOnParent k;
    k.knob.setValue (8192.0, juce::dontSendNotification);
    k.press ({ 36, 39 });
    EXPECT_EQ (k.listener.dragStarts, 1);
    k.drag ({ 36, 19 });
    const auto afterFirstDrag = k.knob.getValue();
    EXPECT_GT (afterFirstDrag, 8192.0);

    k.alt = true;
    // This is 59 pixels above the last drag point, a move that would raise the value if Alt were
    // not held.
    k.drag ({ 36, -40 });
    EXPECT_EQ (k.knob.getValue(), afterFirstDrag);

    k.alt = false;
    k.drag ({ 36, -60 });
    EXPECT_GT (k.knob.getValue(), afterFirstDrag);
    k.release ({ 36, -60 });
    EXPECT_EQ (k.listener.dragEnds, 1);
}

TEST (Knob, DoubleClickGoesToTheParentOnceAndChangesNothing)
{
    KnobOnParent k;
    // The value is kept away from the return value of 16383, so a reset would be noticed.
    k.knob.setValue (100.0, juce::dontSendNotification);
    k.knob.mouseDoubleClick (mouseAt (k.knob, { 36, 39 }, { 36, 39 }, 2));
    settle();
    EXPECT_EQ (k.parent.doubleClicks, 1);
    EXPECT_EQ (k.knob.getValue(), 100.0);
    EXPECT_EQ (k.listener.changes, 0);
}

TEST (Knob, ThePointerComesBackToThePressPointAfterALongDrag)
{
    KnobOnParent k;
    std::vector<juce::Point<int>> moves;
    k.knob.movePointerTo = [&moves] (juce::Point<int> position) { moves.push_back (position); };
    k.knob.setValue (8000.0, juce::dontSendNotification);

    k.press ({ 36, 39 });
    // The hand goes 600 pixels down, from 39 to 639, far past the knob's own height of 78.
    k.drag ({ 36, 639 });
    EXPECT_TRUE (moves.empty()) << "while dragging the pointer goes where the hand takes it";
    k.release ({ 36, 639 });

    EXPECT_GT (k.listener.changes, 0) << "the drag turned the knob";
    // The list must hold exactly one move, to the press point in screen coordinates.
    EXPECT_EQ (moves, std::vector<juce::Point<int>> { k.knob.localPointToGlobal (juce::Point<int> (36, 39)) });
}
