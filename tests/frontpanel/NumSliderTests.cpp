/*
 * Checks a number field that stores a plain slider value and shows it with an offset added. The
 * fixture builds the field with a range and an offset, then either sets the value silently or puts
 * text in the label as a finished edit. Both ways settle before the label, the value, the bar and
 * the change count are read.
 */
#include <gtest/gtest.h>
#include "ControlTestSupport.h"
#include "Qln52_NumSlider.h"

using namespace ControlTestSupport;

namespace
{
    struct Field
    {
        Field (double minimum, double maximum, int offset)
        {
            field.setRange (minimum, maximum, 1.0);
            field.setOffset (offset);
            field.addListener (&listener);
            settle();
        }

        void show (double value)            { field.setValue (value, juce::dontSendNotification); settle(); }
        // The synchronous notification makes the label report the text as an edit, so the field
        // parses it before the call returns.
        void type (const juce::String& t)   { field.getLabel()->setText (t, juce::sendNotificationSync); settle(); }
        juce::String shown()                { return field.getLabel()->getText(); }

        Qln52_NumSlider field { "field" };
        CountingSliderListener listener;
    };
}

TEST (NumSlider, TheNumberShownIsTheValuePlusTheOffset)
{
    struct Case { double minimum, maximum; int offset; double value; const char* shown; double bar; };
    // The expected bar is the shown number over the highest shown number, times 127, held between
    // 0 and 127. For a range of 0 to 7 with offset 1, value 0 shows 1 and gives 1 / 8 * 127 =
    // 15.875, which rounds to 16.
    const Case cases[] = {
        { 0, 7, 1, 0, "1", 1.0 / 8.0 * 127.0 },   { 0, 7, 1, 7, "8", 127 },
        { 0, 255, -128, 128, "0", 0 },             { 0, 255, -128, 0, "-128", 0 },
        { 0, 255, -128, 255, "127", 127 },         { 0, 127, 0, 64, "64", 64 },
        { 0, 5, -10, 3, "-7", 0 },                 // max + offset below zero: no bar, never NaN
        { 0, 10, -10, 4, "-6", 0 },                // max + offset exactly zero
    };

    for (const auto& c : cases)
    {
        Field f (c.minimum, c.maximum, c.offset);
        // Goes to a different value first, because setting a slider to the value it already has
        // does nothing and the label would not be tested.
        f.show (c.value == c.minimum ? c.maximum : c.minimum);
        f.show (c.value);
        EXPECT_EQ (f.shown(), c.shown) << c.maximum << " " << c.offset << " " << c.value;
        EXPECT_NEAR (f.field.getSliderBar()->getValue(), juce::jlimit (0.0, 127.0, std::round (c.bar)), 0.5) << c.shown;
    }
}

TEST (NumSlider, TypedNumbersLessTheOffsetAreStoredClamped)
{
    struct Case { double minimum, maximum; int offset; const char* typed; double stored; };
    // Typed "-5" with offset -128 stores -5 + 128 = 123. A letter between digits is skipped, so
    // "12a3" reads as 123. 4294967356 is 2 to the 32nd plus 60: it must clamp to 127, where 32-bit
    // wrapping would give 60.
    const Case cases[] = {
        { 0, 7, 1, "8", 7 },            { 0, 7, 1, "0", 0 },            { 0, 255, -128, "-5", 123 },
        { 0, 127, 0, "12a3", 123 },     { 0, 127, 0, "-", 0 },          { 0, 127, 0, "4294967356", 127 },
        { 0, 127, 0, "-4294967356", 0 }, { 0, 127, 0, "99999999999999999999", 127 },
    };

    for (const auto& c : cases)
    {
        Field f (c.minimum, c.maximum, c.offset);
        // No row stores minimum + 1, so each typed text is a real change and is reported once.
        f.show (c.minimum + 1);
        f.type (c.typed);
        EXPECT_EQ (f.field.getValue(), c.stored) << c.typed;
        // The label is rewritten from the stored value. With offset 1, a typed "0" is clamped to
        // the value 0 and shown as "1".
        EXPECT_EQ (f.shown(), juce::String ((int) c.stored + c.offset)) << c.typed;
        EXPECT_EQ (f.listener.changes, c.stored == c.minimum + 1 ? 0 : 1) << c.typed;
    }
}

TEST (NumSlider, TextWithoutDigitsOnlyRestoresTheNumber)
{
    for (const auto* typed : { "abc", "" })
    {
        Field f (0, 127, 0);
        f.show (42);
        f.type (typed);
        EXPECT_EQ (f.field.getValue(), 42.0) << typed;
        EXPECT_EQ (f.shown(), "42") << typed;
        EXPECT_EQ (f.listener.changes, 0) << typed;
    }
}

TEST (NumSlider, SetOffsetShowsOnlyWhenTheValueReallyChanges)
{
    Field f (0, 7, 0);
    ASSERT_EQ (f.shown(), "0");
    // The value 0 less the new offset 1 would be -1. Clamping brings it back to 0, so the value
    // doesn't change and nothing triggers a new label text.
    f.field.setOffset (1);
    settle();
    EXPECT_EQ (f.field.getValue(), 0.0) << "-1 is clamped";
    EXPECT_EQ (f.shown(), "0") << "the label keeps its text";
    EXPECT_EQ (f.listener.changes, 0);
    f.show (3);
    EXPECT_EQ (f.shown(), "4");
}

TEST (NumSlider, ARefreshWhileTypingLeavesTheTypedText)
{
    Field f (0, 127, 0);
    f.field.mouseDoubleClick (mouseAt (f.field, { 5, 5 }, { 5, 5 }, 2));
    ASSERT_TRUE (f.field.getLabel()->isBeingEdited());
    f.field.getLabel()->getCurrentTextEditor()->setText ("99", false);
    // The value changes under the open editor while its text stays. Closing the editor without
    // discarding then stores the typed 99 over the refreshed 10.
    f.show (10);
    EXPECT_EQ (f.field.getLabel()->getCurrentTextEditor()->getText(), "99");
    EXPECT_EQ (f.field.getValue(), 10.0) << "a double-click never resets the value";
    f.field.getLabel()->hideEditor (false);
    settle();
    EXPECT_EQ (f.field.getValue(), 99.0);
}

TEST (NumSlider, TheBarsShowInTheirModes)
{
    Field f (0, 255, -128);
    EXPECT_FALSE (f.field.getSliderBar()->isVisible());
    f.field.setDisplayBar (true, false);
    EXPECT_TRUE (f.field.getSliderBar()->isVisible());
    f.field.setDisplayBar (true, true);
    EXPECT_FALSE (f.field.getSliderBar()->isVisible()) << "the centred bar is painted by the field";
    // Both flags start as true, so the false read below can only come from the bar. Clicks on the
    // bar therefore go through to the field.
    bool barTakesClicks = true, barChildrenTakeClicks = true;
    f.field.getSliderBar()->getInterceptsMouseClicks (barTakesClicks, barChildrenTakeClicks);
    EXPECT_FALSE (barTakesClicks);
}
