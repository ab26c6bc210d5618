/*
 * Runs the same renames once with the default system calls and once for each errno with which a
 * file system may refuse the no-replace flag. Whichever way is taken, the caller must see the same
 * outcome: a free name is moved to, a taken one gives EEXIST, and another file system gives EXDEV.
 * Since errno carries the reason, it is cleared before the first failing call of each round.
 */
#include <gtest/gtest.h>
#include "FailingRenameCalls.h"
#include "NoReplaceRename.h"
#include "TemporaryFolder.h"
#include <cerrno>
#include <sys/stat.h>

namespace
{
    // Pairs a label for the failure trace with the calls to use; the default-constructed calls
    // stand for the normal way.
    struct Way
    {
        const char* name;
        RenameCalls calls;

        bool rename (const juce::File& source, const juce::File& target) const   { return NoReplaceRename::rename (source, target, calls); }
    };

    // The file system here offers the no-replace rename, so the way taken without it is
    // reached by calls that refuse the flag, with each answer a file system gives: every way
    // must keep what stands under the target name.
    const Way ways[] = {
        { "with the kernel's no-replace rename", {} },
        { "without it (EINVAL)", FailingRenameCalls::withoutFlags (EINVAL) },
        { "without it (ENOSYS)", FailingRenameCalls::withoutFlags (ENOSYS) },
        { "without it (EOPNOTSUPP)", FailingRenameCalls::withoutFlags (EOPNOTSUPP) },
    };
}

TEST (NoReplaceRename, MovesFilesAndFoldersOnlyToAFreeName)
{
    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.name);
        TemporaryFolder folder;
        (folder / "Lead.syx").replaceWithText ("lead");
        (folder / "Pad.syx").replaceWithText ("pad");
        folder.writeBytes ("Old/Bass.syx", 756);
        (folder / "Taken").createDirectory();

        errno = 0;
        EXPECT_FALSE (way.rename (folder / "Lead.syx", folder / "Pad.syx"));
        EXPECT_EQ (errno, EEXIST);
        // Taken is an empty folder, which a plain POSIX rename would silently replace with Old.
        // Refusing it shows that the way without the flag does its own check for folders as well.
        EXPECT_FALSE (way.rename (folder / "Old", folder / "Taken"));
        EXPECT_EQ (errno, EEXIST);
        EXPECT_EQ ((folder / "Lead.syx").loadFileAsString(), "lead");
        EXPECT_EQ ((folder / "Pad.syx").loadFileAsString(), "pad");
        EXPECT_TRUE ((folder / "Old/Bass.syx").existsAsFile());

        EXPECT_TRUE (way.rename (folder / "Lead.syx", folder / "Moved.syx"));
        EXPECT_EQ ((folder / "Moved.syx").loadFileAsString(), "lead");
        EXPECT_FALSE ((folder / "Lead.syx").exists());

        EXPECT_TRUE (way.rename (folder / "Old", folder / "New"));
        EXPECT_TRUE ((folder / "New/Bass.syx").existsAsFile());
        EXPECT_FALSE ((folder / "Old").exists());
    }
}

TEST (NoReplaceRename, SaysSoWhenTheTargetIsOnAnotherFileSystem)
{
    TemporaryFolder folder;
    const juce::File memoryFolder ("/dev/shm");
    struct stat here {}, there {};
    ::stat (folder.getFolder().getFullPathName().toRawUTF8(), &here);

    // The order matters: the second condition fills in "there", and only then can the device
    // numbers be compared. Equal numbers mean one file system, on which EXDEV could not arise.
    if (! memoryFolder.hasWriteAccess() || ::stat ("/dev/shm", &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system to rename onto";

    const auto source = folder / "Lead.syx";
    source.replaceWithText ("lead");
    // Only picks an unused name and creates nothing, so the target can be checked for absence
    // after every round.
    const auto target = memoryFolder.getNonexistentChildFile ("qln52-rename-test", ".syx");

    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.name);
        errno = 0;
        EXPECT_FALSE (way.rename (source, target));
        EXPECT_EQ (errno, EXDEV);
        EXPECT_TRUE (source.existsAsFile());
        EXPECT_FALSE (target.exists());
    }
}
