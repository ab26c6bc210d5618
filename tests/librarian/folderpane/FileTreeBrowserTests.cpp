#include <gtest/gtest.h>
#include "FileTreeBrowser.h"
#include "MessagePump.h"
#include "PointerInput.h"
#include "TemporaryFolder.h"
#include <sys/stat.h>

TEST (FileTreeBrowser, SelectingAFolderFarDownCostsInProportionToItsDepth)
{
    // 1,500 levels of one-letter names stay inside the system's path length limit.
    constexpr int depth = 1500;
    TemporaryFolder library;
    auto deepest = library.getFolder();

    for (int level = 0; level < depth; ++level)
    {
        deepest = deepest.getChildFile ("d");
        ASSERT_EQ (::mkdir (deepest.getFullPathName().toRawUTF8(), 0700), 0) << level;
    }

    (library / "e").createDirectory();

    juce::TimeSliceThread thread { "folder reader" };
    FolderTreeList list { thread };
    FileTreeBrowser tree { list };
    tree.setDefaultOpenness (true);
    list.setDirectory (library.getFolder());
    thread.startThread();
    ASSERT_GE (pumpMessagesUntil ([&] { return ! list.isStillLoading(); }, 60000), 0);
    ASSERT_EQ (tree.getNumRowsInTree(), depth + 1);

    // Work that grows with the square of the depth or more took seconds here on the message
    // thread; walking down once takes a few milliseconds. The bound is generous.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    tree.setSelectedFile (deepest);
    const auto took = juce::Time::getMillisecondCounterHiRes() - started;

    EXPECT_EQ (tree.getSelectedFile(), deepest);
    EXPECT_LT (took, 1000.0);

    // A folder beside the path, or not in the tree, is found or left as before.
    tree.setSelectedFile (library / "e");
    EXPECT_EQ (tree.getSelectedFile(), library / "e");
    tree.deselectAllFiles();
    tree.setSelectedFile (library / "d/x");
    EXPECT_EQ (tree.getSelectedFile(), juce::File());
    tree.setSelectedFile (library / "dd");
    EXPECT_EQ (tree.getSelectedFile(), juce::File());
    thread.stopThread (5000);
}

TEST (FileTreeBrowser, AListingLandingWhileAButtonIsHeldOnARowLeavesNoRowOfTheOldTreeBehind)
{
    TemporaryFolder library;

    for (const auto* name : { "Bass", "Keys", "Leads" })
        (library / name).createDirectory();

    juce::TimeSliceThread thread { "folder reader" };
    FolderTreeList list { thread };
    FileTreeBrowser tree { list };
    tree.setDefaultOpenness (true);
    tree.setBounds (0, 0, 300, 400);
    tree.addToDesktop (0);
    tree.setVisible (true);
    list.setDirectory (library.getFolder());
    thread.startThread();
    ASSERT_GE (pumpMessagesUntil ([&] { return ! list.isStillLoading(); }), 0);
    ASSERT_EQ (tree.getNumRowsInTree(), 3);

    auto* rows = tree.getViewport()->getViewedComponent();
    const auto rowComponents = [rows] { return rows->getNumChildComponents(); };
    ASSERT_EQ (rowComponents(), 3);

    // Pressed on Keys and held while listings land: each makes every row afresh, Keys's among
    // them, and the old row's component must go with its row rather than be placed again.
    // A folder made meanwhile lands too, in the held row's place.
    const auto keys = tree.getItemOnRow (1)->getItemPosition (true).withHeight (tree.getItemHeight()).getCentre();
    {
        const PointerInput::HeldButton held (tree, keys);
        ASSERT_TRUE (juce::Desktop::getInstance().getMainMouseSource().isDragging());
        ASSERT_EQ (tree.getSelectedFile(), library / "Keys") << "the press reached the row";

        for (const juce::String made : { "", "Drums" })
        {
            SCOPED_TRACE (made.isEmpty() ? "the same folders" : "a folder made");

            if (made.isNotEmpty())
                (library / made).createDirectory();

            list.refresh();
            ASSERT_GE (pumpMessagesUntil ([&] { return ! list.isStillLoading(); }), 0);
            pumpMessagesFor (20);
            EXPECT_EQ (rowComponents(), tree.getNumRowsInTree()) << "one component per row, none of a row gone";
        }
    }

    pumpMessagesFor (20);
    EXPECT_EQ (tree.getNumRowsInTree(), 4);
    EXPECT_EQ (rowComponents(), 4);
    thread.stopThread (5000);
}
