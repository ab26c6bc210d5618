/*
 * Checks FolderTreeList in two ways: a direct read of a tree whose symbolic links lead back up,
 * and a refresh that comes while the reader thread is held at the moment it finds nothing to do.
 * Both results are compared as one string of relative paths, so the order of the folders counts as
 * well as which ones are there.
 */
#include <gtest/gtest.h>
#include "FolderTreeList.h"
#include "MessagePump.h"
#include "TemporaryFolder.h"
#include <atomic>
#include <unistd.h>

namespace
{
    void addPathsBelow (const FolderTreeList::Node& node, const juce::File& root, juce::StringArray& paths)
    {
        for (const auto& child : node.children)
        {
            paths.add (child.folder.getRelativePathFrom (root));
            addPathsBelow (child, root, paths);
        }
    }

    /** Every folder read, relative to the root, parents first: "Bass|Bass/Deep|Leads". */
    std::string pathsBelow (const FolderTreeList::Node& node, const juce::File& root)
    {
        juce::StringArray paths;
        addPathsBelow (node, root, paths);
        return paths.joinIntoString ("|").toStdString();
    }
}

TEST (FolderTreeList, ALinkBackToTheLibraryIsALoopAndIsNotListedAgain)
{
    TemporaryFolder library;
    (library / "Bass/Deep").createDirectory();
    (library / "Leads").createDirectory();
    // The first two links lead to the library, the third only to Bass, so a loop onto a folder
    // partway down is covered as well as one onto the root.
    ASSERT_EQ (::symlink (".", (library / "loop").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("..", (library / "Leads/up").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("..", (library / "Bass/Deep/back").getFullPathName().toRawUTF8()), 0);

    EXPECT_EQ (pathsBelow (FolderTreeList::read (library.getFolder()), library.getFolder()),
               "Bass|Bass/Deep|Leads");
}

TEST (FolderTreeList, ARefreshArrivingJustAsTheReaderGoesIdleIsRead)
{
    TemporaryFolder library;
    (library / "Bass").createDirectory();

    juce::TimeSliceThread thread { "folder reader" };
    juce::WaitableEvent idle, released;
    std::atomic<int> idleLooks { 0 };

    // The first time the reader finds nothing to read, it is held there until a refresh has come.
    FolderTreeList list { thread, nullptr, [&]
    {
        // Runs on the reader's thread. Later idle looks pass straight through, otherwise the
        // reader would be held again after the refresh.
        if (idleLooks++ == 0)
        {
            idle.signal();
            released.wait (10000);
        }
    } };

    list.setDirectory (library.getFolder());
    thread.startThread();
    ASSERT_TRUE (idle.wait (10000));

    (library / "Leads").createDirectory();
    // The reader has already found nothing to read and is still held, so this request must not be
    // lost when it goes on to sleep.
    list.refresh();
    released.signal();

    EXPECT_GE (pumpMessagesUntil ([&] { return ! list.isStillLoading() && list.getRoot().children.size() == 2; }, 5000), 0)
        << "the pane would stay loading and every selection wait for ever";
    EXPECT_EQ (pathsBelow (list.getRoot(), library.getFolder()), "Bass|Leads");
    thread.stopThread (5000);
}
