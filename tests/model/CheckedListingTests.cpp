/*
 * Makes folder reading fail on purpose and checks that the failure is reported rather than passed
 * off as a short or empty listing. One list of failing calls is run first against listing and
 * walking a single folder, then against copying and removing a tree that holds such a folder. A
 * folder without read permission covers a refusal by the system itself. An empty folder and a walk
 * stopped by its visitor mark the other side: both count as success.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include "CheckedListing.h"
#include "FailingFolderCalls.h"
#include "RawEntries.h"
#include "TemporaryFolder.h"

namespace
{
    /** A folder with three files, and the ways reading it can fail. */
    struct UnreadableFolderCase
    {
        const char* what;
        FolderCalls calls;
    };

    std::vector<UnreadableFolderCase> waysToFail()
    {
        // The failures are tied to the name "Folder", so a test that uses this list must give that
        // name to the folder meant to fail.
        return { { "the open fails (no descriptor left)", FailingFolderCalls::openFails ("Folder") },
                 { "the first read fails",                FailingFolderCalls::readFails ("Folder", 0) },
                 { "a read fails half-way",               FailingFolderCalls::readFails ("Folder", 2) } };
    }
}

TEST (CheckedListing, AFolderThatCannotBeReadToItsEndIsNeverTakenForAnEmptyOrShorterOne)
{
    TemporaryFolder temporary;
    const auto folder = temporary / "Folder";

    for (const auto* name : { "a.syx", "b.syx", "c.syx" })
        temporary.writeBytes (juce::String ("Folder/") + name, 10);

    for (const auto& way : waysToFail())
    {
        SCOPED_TRACE (way.what);
        EXPECT_FALSE (CheckedListing::rawNamesOf (folder, way.calls).has_value());
        // The visitor asks to go on each time, so false can only come from the failed read.
        EXPECT_FALSE (CheckedListing::forEachName (folder, [] (int, const char*) { return true; }, nullptr, way.calls));
    }

    // The same folder lists all three names without the failing calls, so the failures above are
    // not the folder's own.
    EXPECT_EQ (CheckedListing::rawNamesOf (folder).value().size(), 3u);
    EXPECT_TRUE (CheckedListing::forEachName (folder, [] (int, const char*) { return false; }))
        << "a walk its visitor stops has not failed";

    (temporary / "Empty").createDirectory();
    const auto empty = CheckedListing::rawNamesOf (temporary / "Empty");
    ASSERT_TRUE (empty.has_value()) << "an empty folder is listed";
    EXPECT_TRUE (empty->empty());
}

TEST (CheckedListing, AFolderTheUserMayNotReadIsNotListed)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder modes do not bind the superuser; the failing calls above stand for this";

    TemporaryFolder temporary;
    const auto folder = temporary / "Locked";
    temporary.writeBytes ("Locked/mine.txt", 10);
    // Mode 0300 leaves write and search but takes away read, so the folder cannot be opened for
    // listing.
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0300), 0);

    EXPECT_FALSE (CheckedListing::rawNamesOf (folder).has_value());
    ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
}

TEST (RawEntries, AFolderThatCannotBeListedStopsACopyAndARemovalBeforeAnythingIsLost)
{
    for (const auto& way : waysToFail())
    {
        SCOPED_TRACE (way.what);
        TemporaryFolder temporary;
        const auto tree = temporary / "Tree";
        // The failing folder lies one level down, beside files that can be removed: a removal that
        // deleted as it walked could take some before it met the failure.
        temporary.writeBytes ("Tree/first.txt", 10);
        temporary.writeBytes ("Tree/Folder/a.syx", 10);
        temporary.writeBytes ("Tree/Folder/b.syx", 10);
        temporary.writeBytes ("Tree/Folder/c.syx", 10);
        temporary.writeBytes ("Tree/last.txt", 10);
        const auto path = tree.getFullPathName().toStdString();

        EXPECT_FALSE (RawEntries::copy (path, path + " copy", way.calls));
        EXPECT_FALSE (RawEntries::remove (path, way.calls));

        for (const auto* name : { "first.txt", "last.txt", "Folder/a.syx", "Folder/b.syx", "Folder/c.syx" })
            EXPECT_TRUE (tree.getChildFile (name).existsAsFile()) << name << " is still there";
    }
}
