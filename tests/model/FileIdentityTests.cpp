/*
 * Takes the identity of a file while it is in a known state, changes what lies at its path, and
 * asks that same identity whether its file still stands there. The first test walks one identity
 * through a rename, a replacement, a restored content, a link and a FIFO, so each step builds on
 * the files the earlier ones left. The second rewrites a file through its own inode, where the
 * inode number alone would still match.
 */
#include <gtest/gtest.h>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "AtomicFile.h"
#include "FileIdentity.h"
#include "TemporaryFolder.h"

TEST (FileIdentity, HoldsThroughARenameAndGoesWithAnotherFileAtThePath)
{
    TemporaryFolder folder { "qln52-identity" };
    const auto loaded = folder / "Bass.syx", moved = folder / "Moved.syx", link = folder / "Link.syx";
    ASSERT_TRUE (AtomicFile::write (loaded, juce::String ("loaded bytes")));
    const auto identity = FileIdentity::of (loaded);
    ASSERT_TRUE (identity.has_value());
    EXPECT_TRUE (identity->standsAt (loaded));

    ASSERT_TRUE (loaded.moveFileTo (moved));
    EXPECT_FALSE (identity->standsAt (loaded)) << "nothing there";
    EXPECT_TRUE (identity->standsAt (moved)) << "a rename keeps the file";

    // Both texts are 12 bytes long, so the size cannot tell the two files apart and the answer has
    // to come from something else.
    ASSERT_TRUE (AtomicFile::write (loaded, juce::String ("other bytes!")));
    EXPECT_FALSE (identity->standsAt (loaded)) << "another file of the same size came to the old path";
    ASSERT_TRUE (AtomicFile::write (loaded, juce::String ("loaded bytes")));
    EXPECT_TRUE (identity->standsAt (loaded)) << "a file rewritten with the very same bytes";

    ASSERT_EQ (::symlink ("Moved.syx", link.getFullPathName().toRawUTF8()), 0);
    EXPECT_TRUE (identity->standsAt (link)) << "a link is followed";

    const auto fifo = folder / "fifo.syx";
    // Opening a FIFO for reading normally blocks until a writer comes, so an identity taken by
    // reading it would hang the test here instead of failing it.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (FileIdentity::of (fifo).has_value()) << "no regular file, never read";
    EXPECT_FALSE (identity->standsAt (fifo));
    EXPECT_FALSE (FileIdentity::of (juce::File()).has_value());
}

// A preset rewritten in place by another program (cp onto it, a sync tool) keeps its inode:
// taken for the file that was loaded, SAVE wrote over what that program put there.
TEST (FileIdentity, AFileRewrittenInPlaceWithOtherBytesNoLongerStands)
{
    struct Case { const char* what; size_t size, rewrittenSize; bool timeKept; };
    const Case cases[] = {
        { "a preset, at another size",                        756,   700,   false },
        { "a preset, at its size, its time kept (cp -p)",     756,   756,   true },
        { "a large file, at another size",                    20000, 19000, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryFolder folder { "qln52-identity" };
        const auto path = folder / "Pad.syx";
        ASSERT_TRUE (AtomicFile::write (path, juce::String::repeatedString ("a", (int) c.size)));
        const auto identity = FileIdentity::of (path);
        ASSERT_TRUE (identity.has_value());
        struct stat before {};
        ASSERT_EQ (::stat (path.getFullPathName().toRawUTF8(), &before), 0);

        // Written through the same inode, as cp onto an existing file does.
        {
            // The stream opens an existing file at its end. Without going back to 0 first,
            // truncate would cut nothing and the new bytes would be appended. The block closes the
            // stream, so no late flush can change the time set below.
            juce::FileOutputStream inPlace (path);
            ASSERT_TRUE (inPlace.openedOk());
            inPlace.setPosition (0);
            inPlace.truncate();
            const std::string other (c.rewrittenSize, 'b');
            ASSERT_TRUE (inPlace.write (other.data(), other.size()));
        }

        if (c.timeKept)
        {
            // The order is access time, then modification time. The inode's change time cannot be
            // set this way and still moves on.
            const struct timespec times[2] = { before.st_atim, before.st_mtim };
            ASSERT_EQ (::utimensat (AT_FDCWD, path.getFullPathName().toRawUTF8(), times, 0), 0);
        }

        struct stat after {};
        ASSERT_EQ (::stat (path.getFullPathName().toRawUTF8(), &after), 0);
        // Guards the premise: with a new inode this would only repeat the replacement case of the
        // first test.
        ASSERT_EQ (after.st_ino, before.st_ino) << "rewritten in place";
        EXPECT_FALSE (identity->standsAt (path));
    }
}
