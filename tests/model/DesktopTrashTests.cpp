/*
 * Checks how files and folders are moved into the desktop trash: where it lies, which names items
 * and records get, how a record's path is written and which items are refused. Each test has a
 * fresh data home, which XDG_DATA_HOME points to, and a separate work folder holding the items to
 * move. Results are read from the trash's files and info folders on disk, so the tests hold the
 * layout itself and not only the returned result.
 */
#include <gtest/gtest.h>
#include "DesktopTrash.h"
#include "TemporaryFolder.h"
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    int permissionsOf (const juce::File& folder)
    {
        // Zeroed first, so a path that stat cannot reach gives 0 and fails the comparison with
        // 0700.
        struct stat status {};
        ::stat (folder.getFullPathName().toRawUTF8(), &status);
        return (int) (status.st_mode & 0777);
    }

    // The suffix follows the item's whole name in the trash: Pad.3.syx has the record
    // Pad.3.syx.trashinfo. A missing record reads as an empty string.
    juce::String recordOf (const juce::File& trash, const juce::String& name)
    {
        return trash.getChildFile ("info").getChildFile (name + ".trashinfo").loadFileAsString();
    }

    /** A trash in a fresh data home, next to a folder holding the items to trash. */
    struct TrashFixture : ::testing::Test
    {
        TemporaryFolder dataHome { "qln52-data-", "XDG_DATA_HOME" };
        TemporaryFolder work { "qln52-work-" };
        // Must stay declared below dataHome, as members are initialised in the order of their
        // declaration.
        juce::File trash = dataHome / "Trash";
    };
}

TEST_F (TrashFixture, TheTrashIsInTheDataHomeOrElseInTheHomeFolder)
{
    EXPECT_EQ (DesktopTrash::folder(), trash);

    // The XDG rules have a relative path ignored, so the result is the same as with the variable
    // unset.
    setenv ("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ (DesktopTrash::folder(), juce::File ("~").getChildFile (".local/share/Trash"));

    unsetenv ("XDG_DATA_HOME");
    EXPECT_EQ (DesktopTrash::folder(), juce::File ("~").getChildFile (".local/share/Trash"));
}

TEST_F (TrashFixture, AMissingTrashIsMadePrivateAndTheRecordNamesWhereTheItemCameFrom)
{
    const auto preset = work.writeBytes ("My Sounds/Bass #1.syx", 756);
    // The record holds whole seconds, so its date can lie up to a second before the move; the two
    // seconds taken off here allow for that.
    const auto before = juce::Time::getCurrentTime() - juce::RelativeTime::seconds (2);

    ASSERT_EQ (DesktopTrash::moveToTrash (preset), DesktopTrash::Result::moved);

    EXPECT_FALSE (preset.exists());
    EXPECT_EQ (trash.getChildFile ("files/Bass #1.syx").getSize(), 756);
    for (const auto& folder : { trash, trash.getChildFile ("files"), trash.getChildFile ("info") })
        EXPECT_EQ (permissionsOf (folder), 0700) << folder.getFullPathName();

    // Trimmed so that a closing line break does not count as a fourth line.
    const auto lines = juce::StringArray::fromLines (recordOf (trash, "Bass #1.syx").trim());
    ASSERT_EQ (lines.size(), 3);
    EXPECT_EQ (lines[0], "[Trash Info]");
    EXPECT_EQ (lines[1], "Path=" + DesktopTrash::encodePath (preset.getFullPathName()));
    // Spelled out as well, because the comparison above would also hold if encodePath itself were
    // wrong.
    EXPECT_TRUE (lines[1].endsWith ("/My%20Sounds/Bass%20%231.syx")) << lines[1];

    ASSERT_TRUE (lines[2].startsWith ("DeletionDate="));
    const auto date = lines[2].fromFirstOccurrenceOf ("=", false, false);
    EXPECT_TRUE (juce::Time::fromISO8601 (date) >= before) << date;
    // YYYY-MM-DDThh:mm:ss has 10 characters for the date, one for the T and 8 for the time.
    EXPECT_EQ (date.length(), 19) << "no time zone, no fraction";
}

TEST_F (TrashFixture, PathsAreEncodedByteForByte)
{
    struct Case { const char* path; const char* encoded; };
    // Slashes and ~_-. stay as they are, while the other signs here become % and two upper-case
    // hex digits. The ä is two bytes in UTF-8, so it gives two escapes, %C3%A4.
    const Case cases[] = {
        { "/a/b.syx",             "/a/b.syx" },
        { "/x y/%#?&=+",          "/x%20y/%25%23%3F%26%3D%2B" },
        { "/Bässe/~_-.",          "/B%C3%A4sse/~_-." },
    };

    for (const auto& c : cases)
        EXPECT_EQ (DesktopTrash::encodePath (juce::String::fromUTF8 (c.path)), c.encoded) << c.path;
}

TEST_F (TrashFixture, SameNamesGetUniqueNamesAndFoldersGoWithTheirContents)
{
    // The last argument is the value read back below as the first character, which tells the two
    // Pad.syx files apart.
    const auto first = work.writeBytes ("one/Pad.syx", 756, 1);
    const auto second = work.writeBytes ("two/Pad.syx", 756, 2);
    // writeBytes returns Lead.syx, and two parents up is Live, so the whole tree is trashed and
    // not just the preset.
    const auto folder = work.writeBytes ("Live/Set/Lead.syx", 756).getParentDirectory().getParentDirectory();

    // A leftover entry without a record keeps its name: the next one is chosen.
    trash.getChildFile ("files/Pad.2.syx").create();

    ASSERT_EQ (DesktopTrash::moveToTrash (first), DesktopTrash::Result::moved);
    ASSERT_EQ (DesktopTrash::moveToTrash (second), DesktopTrash::Result::moved);
    ASSERT_EQ (DesktopTrash::moveToTrash (folder), DesktopTrash::Result::moved);

    // The order of the moves decides the names: the first item takes Pad.syx, and the second finds
    // that and the leftover Pad.2.syx taken and becomes Pad.3.syx.
    EXPECT_EQ (trash.getChildFile ("files/Pad.syx").loadFileAsString()[0], (juce::juce_wchar) 1);
    EXPECT_EQ (trash.getChildFile ("files/Pad.3.syx").loadFileAsString()[0], (juce::juce_wchar) 2);
    EXPECT_EQ (trash.getChildFile ("files/Pad.2.syx").getSize(), 0);
    // A record left for the name that was passed over would give the leftover an origin it never
    // had.
    EXPECT_FALSE (trash.getChildFile ("info/Pad.2.syx.trashinfo").exists());
    EXPECT_TRUE (recordOf (trash, "Pad.3.syx").contains ("/two/Pad.syx"));
    EXPECT_TRUE (trash.getChildFile ("files/Live/Set/Lead.syx").existsAsFile());
    EXPECT_TRUE (recordOf (trash, "Live").contains ("Path=" + DesktopTrash::encodePath (folder.getFullPathName())));

    // A name that begins as a home folder's does is a name in the trash like any other.
    const auto homeLike = work.writeBytes ("three/~root", 756, 3);
    ASSERT_EQ (DesktopTrash::moveToTrash (homeLike), DesktopTrash::Result::moved);
    // The path is joined as text because getChildFile takes a name beginning with ~ as an absolute
    // path and would look outside the trash.
    EXPECT_EQ (juce::File (trash.getFullPathName() + "/files/~root").loadFileAsString()[0], (juce::juce_wchar) 3);
    EXPECT_TRUE (juce::File (trash.getFullPathName() + "/info/~root.trashinfo").existsAsFile());
}

TEST_F (TrashFixture, WhatCannotBeTrashedStaysWhereItIsWithoutARecord)
{
    EXPECT_EQ (DesktopTrash::moveToTrash (work / "missing.syx"), DesktopTrash::Result::failed);

    // The trash's own folders, or a folder holding the trash, are never moved into it.
    trash.getChildFile ("files").createDirectory();
    // The folder exists by now, so this refusal is not just the one a missing item gets.
    EXPECT_EQ (DesktopTrash::moveToTrash (trash.getChildFile ("files")), DesktopTrash::Result::failed);
    EXPECT_EQ (DesktopTrash::moveToTrash (dataHome.getFolder()), DesktopTrash::Result::failed);

    // A read-only parent folder refuses the rename (folder modes do not bind the superuser).
    if (geteuid() != 0)
    {
        const auto locked = work.writeBytes ("locked/Bass.syx", 756);
        ::chmod (locked.getParentDirectory().getFullPathName().toRawUTF8(), 0500);
        // Mode 0500 lets the folder be read and entered but not written, and renaming an entry out
        // of a folder needs write permission on it.
        EXPECT_EQ (DesktopTrash::moveToTrash (locked), DesktopTrash::Result::failed);
        ::chmod (locked.getParentDirectory().getFullPathName().toRawUTF8(), 0700);
        EXPECT_TRUE (locked.existsAsFile());
    }

    // Covers all the refusals above together: a record made ahead of a move that then fails must
    // be gone again.
    EXPECT_EQ (trash.getChildFile ("info").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (TrashFixture, AnItemOnAnotherFileSystemIsReportedSoItCanBeDeletedInstead)
{
    const juce::File memoryFolder ("/dev/shm");
    struct stat here {}, there {};
    ::stat (trash.getParentDirectory().getFullPathName().toRawUTF8(), &here);

    // Equal device numbers mean one file system, where a plain rename works and the case under
    // test cannot arise.
    if (! memoryFolder.hasWriteAccess() || ::stat ("/dev/shm", &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system to trash from";

    const auto item = memoryFolder.getNonexistentChildFile ("qln52-trash-test", ".syx");
    ASSERT_TRUE (item.replaceWithText ("preset"));

    EXPECT_EQ (DesktopTrash::moveToTrash (item), DesktopTrash::Result::otherFileSystem);
    EXPECT_TRUE (item.existsAsFile());
    EXPECT_EQ (trash.getChildFile ("info").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    // The item lies outside both temporary folders, so the test has to remove it itself.
    item.deleteFile();
}
