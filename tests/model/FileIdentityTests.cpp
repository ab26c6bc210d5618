#include <gtest/gtest.h>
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

    ASSERT_TRUE (AtomicFile::write (loaded, juce::String ("other bytes!")));
    EXPECT_FALSE (identity->standsAt (loaded)) << "another file of the same size came to the old path";
    ASSERT_TRUE (AtomicFile::write (loaded, juce::String ("loaded bytes")));
    EXPECT_TRUE (identity->standsAt (loaded)) << "a file rewritten with the very same bytes";

    ASSERT_EQ (::symlink ("Moved.syx", link.getFullPathName().toRawUTF8()), 0);
    EXPECT_TRUE (identity->standsAt (link)) << "a link is followed";

    const auto fifo = folder / "fifo.syx";
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (FileIdentity::of (fifo).has_value()) << "no regular file, never read";
    EXPECT_FALSE (identity->standsAt (fifo));
    EXPECT_FALSE (FileIdentity::of (juce::File()).has_value());
}
