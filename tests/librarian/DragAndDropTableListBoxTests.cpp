/*
 * Checks how a drag-and-drop table list box reports item and file drags to its model. A recording
 * model logs each call along with the drag state it finds at that moment, and the tests compare
 * this log, and the state left afterwards, with expected values. Events are sent by calling the
 * list's drag methods directly, so no real mouse or drag source is involved. The fixture's small
 * fixed geometry makes the row under any point easy to work out by hand.
 */
#include <gtest/gtest.h>
#include <functional>
#include "DragAndDropTableListBox.h"

namespace
{
    /** Writes down every call with the drag-over state it found on arrival. */
    class RecordingModel : public DragAndDropTableListBoxModel
    {
    public:
        int getNumRows() override   { return 5; }
        void paintRowBackground (juce::Graphics&, int, int, int, bool) override {}
        void paintCell (juce::Graphics&, int, int, int, int, bool) override {}

        void itemDropped (const SourceDetails&, int row) override        { note ("itemDropped", row); }
        void itemDragEnter (const SourceDetails&, int row) override      { note ("itemDragEnter", row); }
        void itemDragMove (const SourceDetails&, int row) override       { note ("itemDragMove", row); }
        void itemDragExit (const SourceDetails&, int row) override       { note ("itemDragExit", row); }
        // File events carry a position instead of a row, so both coordinates are packed into one
        // number: x 7, y 8 is logged as 7008.
        void fileDragEnter (const juce::StringArray&, int x, int y) override { note ("fileDragEnter", x * 1000 + y); }
        void fileDragExit (const juce::StringArray&) override            { note ("fileDragExit", 0); }
        void filesDropped (const juce::StringArray&, int x, int y) override  { note ("filesDropped", x * 1000 + y); }

        juce::StringArray calls;

    private:
        void note (const char* call, int argument)
        {
            // Reads the inherited state during the call itself, which shows whether the list
            // updates it before or after telling the model.
            calls.add (juce::String (call) + " " + juce::String (argument) + " seen " + (isDraggingOver ? "over" : "idle")
                       + " " + juce::String (dragOverRow));
        }
    };

}

class DragAndDropList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        list.setModel (&model);
        list.setRowHeight (20);
        // Without a header, y divided by the row height gives the row directly: y 45 is in row 2.
        list.setHeaderHeight (0);
        list.setBounds (0, 0, 200, 300);   // 5 rows of 20: y 100 and below is empty space
    }

    juce::DragAndDropTarget::SourceDetails at (int x, int y)
    {
        return { juce::var ("HardwareBank3"), nullptr, { x, y } };
    }

    // Declared before the list, so it is destroyed after it: the list holds a pointer to this
    // model.
    RecordingModel model;
    DragAndDropTableListBox list;
};

TEST_F (DragAndDropList, HandsEveryEventToTheModelWithTheRowAndKeepsTheState)
{
    struct Step { std::function<void()> event; const char* call; bool over; int row; };
    const juce::StringArray syx { "/tmp/a.SYX", "/tmp/b.txt" };
    // The steps share one list and build on each other, so their order matters. Enter, move and
    // exit reach the model with the previous state still in place: the move to y 99 sees row 2 and
    // leaves row 4. An item drop is different, as the state is already cleared when the model
    // hears of it, while a file drop still sees "over". File drags never set a row.
    const Step steps[] = {
        { [&] { list.itemDragEnter (at (10, 150)); }, "itemDragEnter -1 seen idle -1",  true,  -1 },
        { [&] { list.itemDragMove (at (10, 45)); },   "itemDragMove 2 seen over -1",    true,   2 },
        { [&] { list.itemDragMove (at (10, 99)); },   "itemDragMove 4 seen over 2",     true,   4 },
        { [&] { list.itemDragMove (at (250, 30)); },  "itemDragMove -1 seen over 4",    true,  -1 },
        { [&] { list.itemDragMove (at (10, 90)); },   "itemDragMove 4 seen over -1",    true,   4 },
        { [&] { list.itemDragExit (at (10, 90)); },   "itemDragExit 0 seen over 4",     false, -1 },
        { [&] { list.itemDragEnter (at (10, 25)); },  "itemDragEnter 1 seen idle -1",   true,   1 },
        { [&] { list.itemDropped (at (10, 150)); },   "itemDropped -1 seen idle -1",    false, -1 },
        { [&] { list.itemDragEnter (at (10, 5)); },   "itemDragEnter 0 seen idle -1",   true,   0 },
        { [&] { list.itemDropped (at (10, 65)); },    "itemDropped 3 seen idle -1",     false, -1 },
        { [&] { list.fileDragEnter (syx, 7, 8); },    "fileDragEnter 7008 seen idle -1", true, -1 },
        { [&] { list.fileDragMove (syx, 9, 9); },     nullptr,                          true,  -1 },
        { [&] { list.fileDragExit (syx); },           "fileDragExit 0 seen over -1",    false, -1 },
        { [&] { list.fileDragEnter (syx, 1, 2); },    "fileDragEnter 1002 seen idle -1", true, -1 },
        { [&] { list.filesDropped (syx, 3, 4); },     "filesDropped 3004 seen over -1", false, -1 },
    };

    for (const auto& step : steps)
    {
        const auto before = model.calls.size();
        step.event();

        // A null call means that the event must not reach the model, so the log may not grow.
        if (step.call == nullptr)
            EXPECT_EQ (model.calls.size(), before);
        else
            EXPECT_EQ (model.calls[model.calls.size() - 1], step.call);

        EXPECT_EQ (model.isDraggingOver, step.over) << step.call;
        EXPECT_EQ (model.dragOverRow, step.row) << step.call;
    }
}

TEST_F (DragAndDropList, AcceptsEveryItemAndFileDragsByTheirFirstPath)
{
    EXPECT_TRUE (list.isInterestedInDragSource (at (0, 0)));
    EXPECT_TRUE (list.shouldDrawDragImageWhenOver());

    struct Case { juce::StringArray files; bool accepted; };
    // Only the first path counts, and its extension matches in any case. A name that is merely
    // "syx", without a dot, is refused, and so is an empty list.
    const Case cases[] = {
        { { "/x/Pad.SYX" },                 true },
        { { "/x/pad.syx", "/x/notes.txt" }, true },
        { { "/x/notes.txt", "/x/Pad.syx" }, false },
        { { "/x/syx" },                     false },
        { {},                               false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (list.isInterestedInFileDrag (c.files), c.accepted) << c.files.joinIntoString (",");
}

TEST_F (DragAndDropList, RowUnderTheMouseFollowsTheScrollPosition)
{
    // The five rows need 100 pixels, so the list must be shorter than that before it can scroll.
    list.setBounds (0, 0, 200, 40);   // two rows visible
    list.getViewport()->setViewPosition (0, 40);
    // y 5 in the view plus the 40 scrolled away is 45 in the content, hence row 2.
    list.itemDragEnter (at (10, 5));
    EXPECT_EQ (model.dragOverRow, 2);
}
