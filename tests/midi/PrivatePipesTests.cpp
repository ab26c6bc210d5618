/*
 * Checks which folders the private pipes accept and which leftovers a start clears away. The
 * parameterised test puts something at the place where the pipes folder belongs, calls
 * PrivatePipes::folder() once, and then compares the path returned and the mode of a second folder
 * that a link may point to. The other test fills a runtime folder with directories of running,
 * ended and unknown processes before it constructs a PrivatePipeFolder, because the construction
 * itself does the clearing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "PrivatePipeFolder.h"
#include "PrivatePipes.h"
#include "TemporaryFolder.h"

namespace
{
    // lstat looks at a link itself instead of what it points to. A path that does not exist leaves
    // the zeroed struct alone and gives 0, which matches none of the expected modes.
    mode_t modeOf (const juce::File& file)
    {
        struct stat info {};
        ::lstat (file.getFullPathName().toRawUTF8(), &info);
        return info.st_mode & 07777;
    }

    // The mode is set by a separate chmod because the umask takes bits away from the one a new
    // directory gets.
    void makeFolder (const juce::File& folder, mode_t mode)
    {
        ASSERT_TRUE (folder.createDirectory());
        ::chmod (folder.getFullPathName().toRawUTF8(), mode);
    }

    /** The id of a process of this user that has ended. */
    pid_t endedProcess()
    {
        // The child leaves through _exit, so it runs none of the test program's exit handlers and
        // flushes no copied buffers. waitpid then reaps it; until that is done, the id would still
        // belong to a zombie and count as existing.
        const pid_t child = ::fork();

        if (child == 0)
            ::_exit (0);

        ::waitpid (child, nullptr, 0);
        return child;
    }

    const char* const pipesName = "Quillatern 52 pipes";
}

struct PipesFolderCase
{
    const char* what;
    std::function<void (const juce::File& pipes, const juce::File& elsewhere)> prepare;
    bool used;
    mode_t elsewhereModeAfter;
};

class PrivatePipesFolder : public ::testing::TestWithParam<PipesFolderCase>
{
protected:
    TemporaryFolder runtime { "qln52-runtime-", "XDG_RUNTIME_DIR" };
    TemporaryFolder other { "qln52-other-" };
};

TEST_P (PrivatePipesFolder, ChangesNothingButAPlainFolderOfThisUser)
{
    const auto& c = GetParam();
    const auto pipes = runtime.getFolder().getChildFile (pipesName);
    const auto elsewhere = other.getFolder().getChildFile ("shared");
    makeFolder (elsewhere, 0755);
    c.prepare (pipes, elsewhere);

    const auto folder = PrivatePipes::folder();

    EXPECT_EQ (folder == pipes, c.used) << c.what;
    EXPECT_TRUE (folder == juce::File() || modeOf (folder) == 0700) << c.what;
    // chmod follows links, so a folder() that tightened the mode without looking would turn 0755
    // into 0700 here.
    EXPECT_EQ (modeOf (elsewhere), c.elsewhereModeAfter) << c.what;
}

// The link to a private folder already has the wanted mode 0700 at its far end, so it has to be
// refused for being a link and not for its mode.
INSTANTIATE_TEST_SUITE_P (PrivatePipes, PrivatePipesFolder, ::testing::Values (
    PipesFolderCase { "missing", [] (const juce::File&, const juce::File&) {}, true, 0755 },
    PipesFolderCase { "a folder opened to others",
                      [] (const juce::File& pipes, const juce::File&) { makeFolder (pipes, 0755); }, true, 0755 },
    PipesFolderCase { "a link to a folder opened to others",
                      [] (const juce::File& pipes, const juce::File& elsewhere) { ::symlink (elsewhere.getFullPathName().toRawUTF8(), pipes.getFullPathName().toRawUTF8()); },
                      false, 0755 },
    PipesFolderCase { "a link to a private folder",
                      [] (const juce::File& pipes, const juce::File& elsewhere)
                      {
                          ::chmod (elsewhere.getFullPathName().toRawUTF8(), 0700);
                          ::symlink (elsewhere.getFullPathName().toRawUTF8(), pipes.getFullPathName().toRawUTF8());
                      },
                      false, 0700 },
    PipesFolderCase { "a file",
                      [] (const juce::File& pipes, const juce::File&) { pipes.replaceWithText ("not a folder"); },
                      false, 0755 }));

//==============================================================================
TEST (PrivatePipeFolder, AStartRemovesTheFoldersOfProcessesThatAreGone)
{
    // In /tmp rather than $TMPDIR: under a long $TMPDIR the pipe's path would not fit a
    // socket address, and the folder would rightly be made elsewhere.
    TemporaryFolder runtime { "qln52-runtime-", "XDG_RUNTIME_DIR", "/tmp" };
    const auto inRuntime = [&] (const juce::String& name) { return runtime.getFolder().getChildFile (name); };

    // With process id 4242 the name would be qln52-pipe-4242-a1B2c3. The number tells whose folder
    // it is, so an ended, a running and a missing one are tried; opened has an ended owner too,
    // but its mode 0755 keeps it.
    const auto stale = inRuntime ("qln52-pipe-" + juce::String (endedProcess()) + "-a1B2c3");
    const auto live = inRuntime ("qln52-pipe-" + juce::String (::getpid()) + "-d4E5f6");
    const auto opened = inRuntime ("qln52-pipe-" + juce::String (endedProcess()) + "-g7H8i9");
    const auto unnumbered = inRuntime ("qln52-pipe-j1K2l3");
    makeFolder (stale, 0700);
    stale.getChildFile (PrivatePipeFolder::pipeName).replaceWithText ("left by a killed instance");
    makeFolder (live, 0700);
    makeFolder (opened, 0755);
    makeFolder (unnumbered, 0700);
    // Names any local user can make in a shared temporary folder, and that make the
    // framework's iterator write past its buffer.
    const auto overlongNulName = "/" + std::string ("\xc0\x80", 2) + std::string (200, 'x');
    const auto oddName = runtime.getFolder().getFullPathName().toStdString() + overlongNulName;
    // This one sits inside the stale folder, which can only be removed once it is empty, so the
    // clearing must cope with the name. Its twin beside the stale folder must be left alone.
    const auto oddInStale = stale.getFullPathName().toStdString() + overlongNulName;
    ASSERT_EQ (::mkdir (oddName.c_str(), 0700), 0);
    ASSERT_EQ (::mkdir (oddInStale.c_str(), 0700), 0);

    PrivatePipeFolder folder;

    ASSERT_TRUE (folder.exists());
    EXPECT_EQ (folder.getPipePath().getParentDirectory().getParentDirectory(), runtime.getFolder());
    EXPECT_TRUE (folder.getPipePath().getParentDirectory().getFileName().startsWith ("qln52-pipe-" + juce::String (::getpid()) + "-"));
    EXPECT_FALSE (stale.exists());
    EXPECT_TRUE (live.exists()) << "its process still runs";
    EXPECT_TRUE (opened.exists()) << "not one this program makes";
    EXPECT_TRUE (unnumbered.exists()) << "no process to ask about";
    EXPECT_EQ (::access (oddName.c_str(), F_OK), 0) << "not one this program makes";
}
