/*
 * Creates, copies, moves and renames inside temporary folders and checks both the result code and
 * what is left on disk. A name already in use must give taken, an operation that cannot be carried
 * out must give failed, and in both cases the existing entries keep their content. Counting the
 * folder's entries at the end of a test reveals stray files that no single check names. The last
 * test covers the text rules that turn a typed name into a file name.
 */
#include <gtest/gtest.h>
#include "FileSizeLimit.h"
#include "NoReplaceFile.h"
#include "PresetFileName.h"
#include "TemporaryFolder.h"
#include <unistd.h>

namespace
{
    juce::String contentOf (const juce::File& file)   { return file.loadFileAsString(); }

    // Counts twice, without and with hidden files. A hidden temporary file left behind raises only
    // the second count, so both must equal the expected number.
    bool onlyTheseEntries (const juce::File& folder, int expected)
    {
        return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*") == expected
            && folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*") == expected;
    }
}

TEST (NoReplaceFile, CreatesOnlyWhenTheNameIsFreeAndLeavesNoTemporaryFile)
{
    TemporaryFolder folder;
    const auto target = folder / "Bass.syx";

    EXPECT_EQ (NoReplaceFile::create (target, "new", 3), NoReplaceFile::Result::done);
    EXPECT_EQ (contentOf (target), "new");
    EXPECT_EQ (NoReplaceFile::create (target, "other", 5), NoReplaceFile::Result::taken);
    EXPECT_EQ (contentOf (target), "new");

    (folder / "Folder.syx").createDirectory();
    // A folder occupies the name just as a file does, while a parent folder that does not exist is
    // a failure and is not created on the way.
    EXPECT_EQ (NoReplaceFile::create (folder / "Folder.syx", "x", 1), NoReplaceFile::Result::taken);
    EXPECT_EQ (NoReplaceFile::create (folder / "missing/Pad.syx", "x", 1), NoReplaceFile::Result::failed);

    {
        // A write cut short (a full disk) never gets the name, not even as a stub.
        const FileSizeLimit fullDisk (100);
        // At 756 bytes the preset cannot fit under the limit of 100, which is held only until this
        // block ends.
        const juce::MemoryBlock preset (756, true);
        EXPECT_EQ (NoReplaceFile::create (folder / "Cut.syx", preset), NoReplaceFile::Result::failed);
    }

    // Bass.syx and Folder.syx are the two; Cut.syx, the folder "missing" or a temporary file would
    // make it more.
    EXPECT_TRUE (onlyTheseEntries (folder.getFolder(), 2));
}

TEST (NoReplaceFile, CopyAndMoveNeverReplaceAndLeaveBothFiles)
{
    TemporaryFolder folder;
    const auto source = folder / "Lead.syx", target = folder / "Pad.syx";
    source.replaceWithText ("lead");
    target.replaceWithText ("pad");

    EXPECT_EQ (NoReplaceFile::copy (source, target), NoReplaceFile::Result::taken);
    EXPECT_EQ (NoReplaceFile::move (source, target), NoReplaceFile::Result::taken);
    EXPECT_EQ (contentOf (source), "lead");
    EXPECT_EQ (contentOf (target), "pad");

    EXPECT_EQ (NoReplaceFile::copy (source, folder / "Copy.syx"), NoReplaceFile::Result::done);
    EXPECT_EQ (contentOf (folder / "Copy.syx"), "lead");
    EXPECT_EQ (NoReplaceFile::move (source, folder / "Moved.syx"), NoReplaceFile::Result::done);
    EXPECT_FALSE (source.exists());
    EXPECT_EQ (contentOf (folder / "Moved.syx"), "lead");

    // A source that is not there must fail without leaving an empty x.syx; the count of three
    // below is Pad, Copy and Moved.
    EXPECT_EQ (NoReplaceFile::copy (folder / "gone.syx", folder / "x.syx"), NoReplaceFile::Result::failed);
    EXPECT_EQ (NoReplaceFile::move (folder / "gone.syx", folder / "x.syx"), NoReplaceFile::Result::failed);
    EXPECT_TRUE (onlyTheseEntries (folder.getFolder(), 3));
}

TEST (NoReplaceFile, MovesAFolderWithItsContents)
{
    TemporaryFolder folder;
    folder.writeBytes ("Old/Pad.syx", 756);
    EXPECT_EQ (NoReplaceFile::move (folder / "Old", folder / "New"), NoReplaceFile::Result::done);
    EXPECT_TRUE ((folder / "New/Pad.syx").existsAsFile());
    EXPECT_FALSE ((folder / "Old").exists());
}

TEST (NoReplaceFile, AMovedLinkLeadsWhereItLedFromWhereverItGoes)
{
    // A relative link text is read from the folder holding the link, so a move has to rewrite it.
    // In the first case ../Kept/Pad.syx read from A/B means A/Kept/Pad.syx, which is also its text
    // once the link lies at the top. Absolute texts, and links renamed within their folder, keep
    // their text unchanged.
    struct Case { const char* link; const char* text; const char* target; const char* textAfter; };
    const Case cases[] = {
        { "A/B/Pad.syx",      "../Kept/Pad.syx",   "Pad.syx",         "A/Kept/Pad.syx" },
        { "Pad.syx",          "A/Kept/Pad.syx",    "A/B/Pad.syx",     "../Kept/Pad.syx" },
        { "A/Pad.syx",        "./Kept/Pad.syx",    "C/Pad.syx",       "../A/Kept/Pad.syx" },
        { "Linked/Pad.syx",   "../Real.syx",       "A/Pad.syx",       "../Elsewhere/Real.syx" },   // read from where the folder really lies
        { "A/Pad.syx",        "/absolute/Pad.syx", "A/B/Pad.syx",     "/absolute/Pad.syx" },
        { "A/Pad.syx",        "Kept/Pad.syx",      "A/Renamed.syx",   "Kept/Pad.syx" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.link);
        TemporaryFolder folder;
        for (const auto* made : { "A/B", "A/Kept", "C", "Elsewhere/Real" })
            (folder / made).createDirectory();
        (folder / "A/Kept/Pad.syx").replaceWithText ("kept");
        (folder / "Elsewhere/Real.syx").replaceWithText ("real");
        ASSERT_TRUE ((folder / "Elsewhere/Real").createSymbolicLink (folder / "Linked", false));
        const auto link = folder / c.link, target = folder / c.target;
        // Made with the system call so that the link holds exactly the text of the case, relative
        // parts included.
        ASSERT_EQ (::symlink (c.text, link.getFullPathName().toRawUTF8()), 0);
        const auto ledTo = contentOf (link);

        EXPECT_EQ (NoReplaceFile::move (link, target), NoReplaceFile::Result::done);

        // exists() follows a link and is false for one that leads nowhere, so the link itself is
        // asked for too.
        EXPECT_FALSE (link.isSymbolicLink() || link.exists());
        EXPECT_EQ (target.getNativeLinkedTarget(), c.textAfter);
        EXPECT_EQ (contentOf (target), ledTo);

        // A taken name is refused, the link left as it is.
        (folder / "C/Taken.syx").replaceWithText ("taken");
        EXPECT_EQ (NoReplaceFile::move (target, folder / "C/Taken.syx"), NoReplaceFile::Result::taken);
        EXPECT_EQ (target.getNativeLinkedTarget(), c.textAfter);
        EXPECT_EQ (contentOf (folder / "C/Taken.syx"), "taken");
    }
}

TEST (PresetFileName, OneLegalNameForEveryFileAndFolder)
{
    // The two results differ only where no character survives: fromName then gives an empty text
    // and forCopy gives "Untitled". In "Live/Set.1" the slash becomes # and the dot becomes _,
    // quotes and the accented letter are dropped, outer spaces are trimmed, and 300 characters are
    // cut to 200.
    struct Case { juce::String typed, fileName, copyName; };
    const Case cases[] = {
        { "Live/Set.1",            "Live#Set_1",   "Live#Set_1" },
        { "  Pad  ",               "Pad",          "Pad" },
        { "Say \"hi\"",            "Say hi",       "Say hi" },
        { "\"\"",                  "",             "Untitled" },
        { "",                      "",             "Untitled" },
        { juce::String::fromUTF8 ("Caf\xc3\xa9"), "Caf", "Caf" },
        { "../etc",                "__#etc",       "__#etc" },
        { juce::String::repeatedString ("a", 300), juce::String::repeatedString ("a", 200), juce::String::repeatedString ("a", 200) },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (PresetFileName::fromName (c.typed), c.fileName) << c.typed;
        EXPECT_EQ (PresetFileName::forCopy (c.typed), c.copyName) << c.typed;
    }
}
