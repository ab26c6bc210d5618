/*
 * Checks how KeySlider names, drags, sends and parses notes, without putting it on screen. Each
 * test sets a start value through the Keys fixture, calls the mouse handlers or changes the label
 * text, then reads the value, the label and the listener's count. Counts are read after settle(),
 * because change messages arrive through the message loop.
 */
#include <gtest/gtest.h>
#include "ControlTestSupport.h"
#include "KeySlider.h"

using namespace ControlTestSupport;

namespace
{
    struct Keys
    {
        Keys()
        {
            keys.addChangeListener (&listener);
            keys.setRange (0, 127);
            keys.setBounds (0, 0, 40, 20);
            parent.setSize (100, 100);
            parent.addAndMakeVisible (keys);
        }

        /** Drags from the press through the given distances, one event each, downwards positive. */
        void dragThrough (std::initializer_list<int> distances)
        {
            // The press comes first because the distances are measured from it; each later event
            // carries the total distance, not the movement since the last one.
            keys.mouseDown (mouseAt (keys, { 20, 10 }, { 20, 10 }));

            for (auto d : distances)
                keys.mouseDrag (mouseAt (keys, { 20.0f, 10.0f + (float) d }, { 20, 10 }));
        }

        void type (const juce::String& text)
        {
            // The synchronous notification runs the label's change callback before this returns,
            // as if an edit had been committed, with no editor opened.
            keys.getLabel().setText (text, juce::sendNotificationSync);
        }

        RecordingParent parent;
        KeySlider keys { nullptr, -1, 127, {}, juce::Colours::black, juce::Colours::white };
        CountingChangeListener listener;
    };
}

TEST (KeySlider, NotesShowByName)
{
    const std::pair<int, const char*> cases[] = { { 0, "C-2" }, { 59, "B2" }, { 60, "C3" }, { 61, "C#3" }, { 127, "G8" }, { -1, "-" } };

    for (const auto& [note, name] : cases)
        EXPECT_EQ (KeySlider::noteName (note), name) << note;

    Keys k;
    EXPECT_EQ (k.keys.getLabel().getText(), "-") << "until the owner's first value";
    k.keys.setValue (60, false);
    EXPECT_EQ (k.keys.getLabel().getText(), "C3");
}

// A step needs seven pixels of travel, and a step drops what is left over. In the last case -7
// raises 60 to 61, the repeated -7 adds nothing, and -10 is only three pixels further, so 61
// stays.
TEST (KeySlider, DragsStepOneNotePerSevenPixelsAtMostOnePerEvent)
{
    struct Case { int start; std::initializer_list<int> distances; int expected; };
    const Case cases[] = {
        { 60, { -1, -2, -3, -4, -5, -6 }, 60 },     // six pixels up: nothing
        { 60, { -1, -2, -3, -4, -5, -6, -7 }, 61 }, // the seventh raises it
        { 60, { -50 }, 61 },                        // a fast move, one event: one note
        { 60, { -5, 0 }, 60 },                      // up and back down: nothing
        { 60, { 7, 10 }, 59 },                      // seven down lowers; the movement beyond is dropped
        { 127, { -8, -16, -24 }, 127 },             // the top holds
        { 0, { 8, 16, 24 }, 0 },                    // and the bottom
        { 60, { -7, -7, -10 }, 61 },                // a repeated distance is no movement
    };

    for (const auto& c : cases)
    {
        // A new fixture for each case keeps travel and message counts from carrying over.
        Keys k;
        k.keys.setValue (c.start, false);
        k.dragThrough (c.distances);
        EXPECT_EQ (k.keys.getValue(), c.expected) << "from " << c.start;
        // Without this wait a message still in the queue would go unnoticed and the zero would
        // prove nothing.
        settle();
        EXPECT_EQ (k.listener.messages, 0) << "nothing is sent while dragging";
    }
}

TEST (KeySlider, AReleaseSendsOneChangeAndTheWheelIsSwallowed)
{
    Keys k;
    k.keys.setValue (64, false);
    k.keys.mouseDown (mouseAt (k.keys, { 20, 10 }, { 20, 10 }));
    k.keys.mouseUp (mouseAt (k.keys, { 20, 10 }, { 20, 10 }));
    k.keys.mouseWheelMove (mouseAt (k.keys, { 20, 10 }, { 20, 10 }), { 0.0f, 1.0f, false, false, false });
    settle();
    EXPECT_EQ (k.listener.messages, 1);
    EXPECT_EQ (k.keys.getValue(), 64);
    // A plain juce::Component hands wheel moves on to its parent, so a zero here shows that the
    // control kept the event.
    EXPECT_EQ (k.parent.wheelMoves, 0);
}

TEST (KeySlider, TypedNamesAndNumbersAreReadOrRefused)
{
    struct Case { const char* typed; int expected; bool accepted; };
    // With C3 at 60, B#3 is 71 + 1 = 72. A8 would be 129 and is held at 127, while C9 is refused.
    // 4294967356 is 2^32 + 60, which would pass as 60 if it wrapped to 32 bits.
    const Case cases[] = {
        { "c#3", 61, true },  { "60", 60, true },    { "G8", 127, true },   { "A8", 127, true },   { "C-2", 0, true },
        { "B#3", 72, true },  { "Db3", 62, true },   { "H3", 3, true },     { "3C", 60, true },
        { "C9", 40, false },  { "128", 40, false },  { "#3", 40, false },   { "-5", 40, false },   { "E", 40, false },
        { "", 40, false },    { "4294967356", 40, false }, { "0000000000000000000060", 60, true },
        { "C99999999999", 40, false }, { "C-99999999999", 0, true },
    };

    for (const auto& c : cases)
    {
        Keys k;
        k.keys.setValue (40, false);
        k.type (c.typed);
        settle();
        EXPECT_EQ (k.keys.getValue(), c.expected) << c.typed;
        EXPECT_EQ (k.listener.messages, c.accepted ? 1 : 0) << c.typed;
        // Refused text must give way to the name of the kept note: after "128" the label reads E1,
        // for 40.
        EXPECT_EQ (k.keys.getLabel().getText(), KeySlider::noteName (k.keys.getValue())) << c.typed << ": the display shows the note";
    }
}

TEST (KeySlider, AValueSetWhileTypingKeepsTheTypedText)
{
    Keys k;
    k.keys.setValue (60, false);
    k.keys.mouseDoubleClick (mouseAt (k.keys, { 20, 10 }, { 20, 10 }, 2));
    ASSERT_TRUE (k.keys.getLabel().isBeingEdited());
    k.keys.getLabel().getCurrentTextEditor()->setText ("D4", false);
    k.keys.setValue (40, false);
    EXPECT_EQ (k.keys.getValue(), 40);
    EXPECT_EQ (k.keys.getLabel().getCurrentTextEditor()->getText(), "D4");
    // False keeps the editor's contents, so closing commits D4, 60 + 12 + 2 = 74, over the 40 set
    // meanwhile.
    k.keys.getLabel().hideEditor (false);
    EXPECT_EQ (k.keys.getValue(), 74);
}
