#include <gtest/gtest.h>
#include <dlfcn.h>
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
            knob.isAltDown = [this] { return alt; };
        }

        void press (juce::Point<float> at)   { knob.mouseDown (mouseAt (knob, at, at)); downAt = at; }
        void drag (juce::Point<float> to)    { knob.mouseDrag (mouseAt (knob, to, downAt)); }
        void release (juce::Point<float> at) { knob.mouseUp (mouseAt (knob, at, downAt)); }

        RecordingParent parent;
        Qln52Slider knob { "p_Filter_Cutoff" };
        CountingSliderListener listener;
        juce::Point<float> downAt;
        bool alt = false;
    };

    /** Where the X server has the pointer: what the musician sees, not what JUCE last heard. */
    juce::Point<int> pointerOnTheServer()
    {
        auto* x11 = dlopen ("libX11.so.6", RTLD_NOW);

        if (x11 == nullptr)
            return { -1, -1 };

        // The server's own calls, declared here so that X11's macros stay out of the framework's way.
        using XWindow = unsigned long;
        auto open = (void* (*) (const char*)) dlsym (x11, "XOpenDisplay");
        auto root = (XWindow (*) (void*)) dlsym (x11, "XDefaultRootWindow");
        auto query = (int (*) (void*, XWindow, XWindow*, XWindow*, int*, int*, int*, int*, unsigned int*)) dlsym (x11, "XQueryPointer");
        auto close = (int (*) (void*)) dlsym (x11, "XCloseDisplay");
        auto* display = open (nullptr);
        juce::Point<int> position { -1, -1 };

        if (display != nullptr)
        {
            XWindow rootReturn, child;
            int wx, wy;
            unsigned int mask;
            query (display, root (display), &rootReturn, &child, &position.x, &position.y, &wx, &wy, &mask);
            close (display);
        }

        return position;
    }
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
    const juce::Point<int> pressPoint { 400, 300 };
    juce::Desktop::setMousePosition (pressPoint);
    settle();

    if (pointerOnTheServer() != pressPoint)
        GTEST_SKIP() << "no X server whose pointer can be moved";

    // The knob reads the pointer from the event's source, as after a real press.
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto event = [&] (juce::Point<float> local)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (source, local, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &k.knob, &k.knob, now, { 36, 39 }, now, 1, true);
    };

    k.knob.mouseDown (event ({ 36, 39 }));
    const auto remembered = k.knob.getMouseDownPosition();
    juce::Desktop::setMousePosition (pressPoint.translated (0, 600));
    k.knob.mouseDrag (event ({ 36, 639 }));
    k.knob.mouseUp (event ({ 36, 639 }));
    settle();

    EXPECT_NE (remembered, pressPoint.translated (0, 600));
    EXPECT_EQ (pointerOnTheServer(), remembered);
}
