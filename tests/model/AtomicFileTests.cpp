#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>
#include <unistd.h>
#include "AtomicFile.h"
#include "LinkedFiles.h"
#include "NoReplaceFile.h"
#include "OddFiles.h"
#include "StagedFile.h"
#include "TemporaryFolder.h"
#include "WriterLeftovers.h"
#include <sys/stat.h>

namespace
{
    /** While it lives, new files are made under this umask. */
    class ScopedUmask
    {
    public:
        explicit ScopedUmask (mode_t mask) : before (::umask (mask)) {}
        ~ScopedUmask()   { ::umask (before); }

    private:
        const mode_t before;
    };

    /** Every entry of the folder and below, hidden ones too: a temporary file left anywhere shows. */
    juce::StringArray entriesBelow (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            names.add (entry.getRelativePathFrom (folder));

        names.sort (false);
        return names;
    }

    const char before[] = "old bytes", after[] = "new bytes, longer";
}

// A rewrite made its temporary file beside the link, with the default mode, and renamed it
// over the link: a linked preset became a private copy, a private one became readable by all,
// and a read-only one was rewritten and made writable.
TEST (AtomicFile, ARewriteGoesWhereALinkLeadsAndKeepsTheFilesMode)
{
    struct Case
    {
        const char* what;
        const char* linkText;   // the link at "Library/Lead.syx" (none: the file itself is there)
        mode_t mode;
        bool written;
    };

    const Case cases[] = {
        { "a private file", nullptr, 0600, true },
        { "a file the group may write", nullptr, 0664, true },
        { "a read-only file", nullptr, 0444, false },
        { "a file only its owner may read", nullptr, 0400, false },
        { "a link to another folder", "../Elsewhere/Lead.syx", 0640, true },
        { "a link to a read-only file", "../Elsewhere/Lead.syx", 0444, false },
        { "a link to a link", "Chain.syx", 0600, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryFolder folder;
        const auto path = folder / "Library/Lead.syx";
        const auto file = c.linkText == nullptr ? path : folder / "Elsewhere/Lead.syx";
        file.getParentDirectory().createDirectory();
        path.getParentDirectory().createDirectory();
        file.replaceWithText (before);

        if (c.linkText != nullptr)
        {
            const auto firstLink = path.getSiblingFile (c.linkText);

            if (firstLink != file)
            {
                ASSERT_TRUE (file.createSymbolicLink (firstLink, false));
            }

            ASSERT_EQ (::symlink (c.linkText, path.getFullPathName().toRawUTF8()), 0);
        }

        ASSERT_TRUE (LinkedFiles::setMode (file, c.mode));
        const auto entries = entriesBelow (folder.getFolder());

        EXPECT_EQ (AtomicFile::write (path, after, sizeof (after) - 1), c.written);

        EXPECT_EQ (file.loadFileAsString(), juce::String (c.written ? after : before));
        EXPECT_EQ (LinkedFiles::modeOf (file), (int) c.mode);
        EXPECT_EQ (LinkedFiles::linkText (path), juce::String (c.linkText)) << "the link stays as it was";
        EXPECT_EQ (entriesBelow (folder.getFolder()), entries) << "no copy, no temporary file";
        LinkedFiles::setMode (file, 0600);
    }
}

TEST (AtomicFile, WhatALinkLeadsToIsCreatedButNeverReplacedWhenItIsNoFile)
{
    TemporaryFolder folder;

    // A link whose file is not there yet: the file is made where it leads.
    const auto dangling = folder / "Dangling.syx";
    ASSERT_EQ (::symlink ("Made.syx", dangling.getFullPathName().toRawUTF8()), 0);
    EXPECT_TRUE (AtomicFile::write (dangling, after, sizeof (after) - 1));
    EXPECT_EQ ((folder / "Made.syx").loadFileAsString(), juce::String (after));
    EXPECT_TRUE (dangling.isSymbolicLink());

    // A link to a FIFO, a loop of links and a FIFO itself are left alone.
    const auto fifo = folder / "Pipe.syx", toFifo = folder / "ToPipe.syx", loop = folder / "Loop.syx";
    ASSERT_TRUE (OddFiles::make (OddFiles::Kind::fifo, fifo));
    ASSERT_TRUE (fifo.createSymbolicLink (toFifo, false));
    ASSERT_EQ (::symlink ("Loop.syx", loop.getFullPathName().toRawUTF8()), 0);

    for (const auto& target : { toFifo, fifo, loop })
    {
        SCOPED_TRACE (target.getFileName());
        EXPECT_FALSE (AtomicFile::write (target, after, sizeof (after) - 1));
    }

    struct stat status {};
    ASSERT_EQ (::lstat (fifo.getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_TRUE (S_ISFIFO (status.st_mode));
    EXPECT_EQ (LinkedFiles::linkText (toFifo), fifo.getFullPathName());
    EXPECT_EQ (LinkedFiles::linkText (loop), juce::String ("Loop.syx"));
    EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 5) << "no temporary file";
}

// New files were made with the framework's 0644 less the umask, so a umask that lets the group
// write (002, for a shared library) was not followed.
TEST (AtomicFile, NewFilesGetWhatTheUmaskGivesAnyNewFile)
{
    for (const mode_t mask : { 002u, 022u, 077u })
    {
        SCOPED_TRACE (mask);
        TemporaryFolder folder;
        const ScopedUmask umask (mask);

        EXPECT_TRUE (AtomicFile::write (folder / "Written.syx", after, sizeof (after) - 1));
        EXPECT_EQ (NoReplaceFile::create (folder / "Created.syx", after, sizeof (after) - 1), NoReplaceFile::Result::done);
        EXPECT_EQ (NoReplaceFile::copy (folder / "Created.syx", folder / "Copied.syx"), NoReplaceFile::Result::done);

        for (const auto* name : { "Written.syx", "Created.syx", "Copied.syx" })
            EXPECT_EQ (LinkedFiles::modeOf (folder / name), (int) (0666 & ~mask)) << name;
    }
}

// The last step went through the framework's replace, which removes an empty folder standing
// at the target's place and writes the file there: a folder put in place while a write was
// under way was taken away, and the settings save meant to fail succeeded.
TEST (AtomicFile, AFolderThatTakesTheTargetsPlaceDuringAWriteIsLeftAlone)
{
    TemporaryFolder folder { "qln52-atomic" };
    const auto target = folder / "Settings.prefs";
    const auto path = target.getFullPathName().toStdString();
    std::atomic<bool> stop { false };
    std::atomic<int> writesEnded { 0 };

    std::thread writer ([&]
    {
        while (! stop)
        {
            AtomicFile::write (target, juce::String ("value"));
            ++writesEnded;
        }
    });

    int foldersTaken = 0, foldersPut = 0;

    for (int attempt = 0; attempt < 300; ++attempt)
    {
        ::unlink (path.c_str());

        // A write may land between the two: then there is no folder to watch this time.
        if (::mkdir (path.c_str(), 0700) != 0)
            continue;

        ++foldersPut;
        const int seen = writesEnded;

        // Whatever write was under way when the folder came has ended, and one more after it.
        while (writesEnded < seen + 2)
            std::this_thread::yield();

        if (! target.isDirectory())
            ++foldersTaken;

        ::rmdir (path.c_str());
    }

    stop = true;
    writer.join();
    EXPECT_GT (foldersPut, 0);
    EXPECT_EQ (foldersTaken, 0) << "of " << foldersPut << " folders";
}

// A relative link was followed by its text from the path it was named through: through a
// linked folder the rewrite went to a stray file beside the link's name, reported success,
// and the file the system reaches kept its old content.
TEST (AtomicFile, ARelativeLinkInALinkedFolderIsFollowedAsTheSystemFollowsIt)
{
    TemporaryFolder folder;
    const auto shared = folder / "Real/Shared/Lead.syx";
    ASSERT_TRUE (shared.getParentDirectory().createDirectory() && shared.replaceWithText (before));
    ASSERT_TRUE ((folder / "Real/Presets").createDirectory() && (folder / "Library").createDirectory());
    ASSERT_EQ (::symlink ("../Shared/Lead.syx", (folder / "Real/Presets/Lead.syx").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("../Real/Presets", (folder / "Library/Linked").getFullPathName().toRawUTF8()), 0);
    const auto throughTheFolderLink = folder / "Library/Linked/Lead.syx";
    ASSERT_EQ (throughTheFolderLink.loadFileAsString(), juce::String (before)) << "the system reaches the shared file";
    const auto entries = entriesBelow (folder.getFolder());

    EXPECT_TRUE (AtomicFile::write (throughTheFolderLink, after, sizeof (after) - 1));

    EXPECT_EQ (shared.loadFileAsString(), juce::String (after));
    EXPECT_EQ (throughTheFolderLink.loadFileAsString(), juce::String (after));
    EXPECT_EQ (LinkedFiles::linkText (folder / "Real/Presets/Lead.syx"), juce::String ("../Shared/Lead.syx"));
    EXPECT_EQ (entriesBelow (folder.getFolder()), entries) << "no stray file, no temporary file";
}

// A link's text is a name in the link's folder, even one beginning as a home folder's does.
TEST (AtomicFile, ALinkWhoseTextBeginsWithATildeIsFollowedIntoItsOwnFolder)
{
    TemporaryFolder folder;
    const juce::File shared (folder.getFolder().getFullPathName() + "/~root.syx");
    ASSERT_TRUE (shared.replaceWithText (before));
    ASSERT_EQ (::symlink ("~root.syx", (folder / "Lead.syx").getFullPathName().toRawUTF8()), 0);

    EXPECT_TRUE (AtomicFile::write (folder / "Lead.syx", after, sizeof (after) - 1));

    EXPECT_EQ (shared.loadFileAsString(), juce::String (after));
    EXPECT_EQ (LinkedFiles::linkText (folder / "Lead.syx"), juce::String ("~root.syx"));
}

// The temporary file was named ".<name>_temp<number><extension>" beside the target, longer
// than a name may be for a target of a legal 255-byte name, so the save failed.
TEST (AtomicFile, ATargetOfTheLongestLegalNameIsWrittenThroughATemporaryFileTheSweepKnows)
{
    TemporaryFolder folder;
    const juce::String threeBytes = juce::String::fromUTF8 ("\xe2\x82\xac");   // a character of three bytes
    const juce::String names[] = {
        juce::String::repeatedString ("n", 251) + ".syx",
        juce::String::repeatedString (threeBytes, 83) + "xx.seq",     // shortening must not cut a character
        juce::String::repeatedString ("p", 249) + ".prefs",
    };

    for (const auto& name : names)
    {
        SCOPED_TRACE (name.substring (name.length() - 8));
        ASSERT_EQ (name.getNumBytesAsUTF8(), (size_t) 255);
        const auto target = folder / name;

        EXPECT_TRUE (AtomicFile::write (target, after, sizeof (after) - 1));
        EXPECT_EQ (target.loadFileAsString(), juce::String (after));
        EXPECT_EQ (entriesBelow (folder.getFolder()), juce::StringArray (name)) << "no temporary file";

        const StagedFile staged (target, after, sizeof (after) - 1, std::nullopt, StagedFile::Sync::later);
        const auto stagedName = staged.getFile().getFileName();
        EXPECT_TRUE (staged.isWhole());
        EXPECT_LE (stagedName.getNumBytesAsUTF8(), (size_t) 255);
        EXPECT_TRUE (stagedName.startsWith ("." + name.substring (0, 20)));
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (stagedName.toRawUTF8(), (int) stagedName.getNumBytesAsUTF8()));

        if (! name.endsWith (".prefs"))
        {
            EXPECT_TRUE (WriterLeftovers::isLeftoverName (stagedName.toRawUTF8())) << "the sweep knows it by its pattern";
        }

        ASSERT_TRUE (target.deleteFile());
    }
}

// Two programs starting at once make the same data folder: the framework's folder making gave
// up on the whole path when the other made one of its folders first, and the write (a settings
// file's last one, a default file) was lost.
TEST (AtomicFile, WritersMakingTheSameFoldersAtOnceAllWrite)
{
    constexpr int writers = 8, rounds = 20;
    TemporaryFolder folder { "qln52-atomic" };

    for (int round = 0; round < rounds; ++round)
    {
        const auto deep = folder / ("round " + juce::String (round) + "/.config/Drel/Quillatern 52");
        std::atomic<int> ready { 0 }, written { 0 };
        std::vector<std::thread> threads;

        for (int i = 0; i < writers; ++i)
            threads.emplace_back ([&, i]
            {
                ++ready;

                while (ready.load() < writers)
                    std::this_thread::yield();

                written += AtomicFile::write (deep.getChildFile ("file " + juce::String (i)), juce::String ("bytes")) ? 1 : 0;
            });

        for (auto& thread : threads)
            thread.join();

        ASSERT_EQ (written.load(), writers) << "round " << round;
    }
}
