/*
 * Checks how a folder on disk becomes the rows of a chooser, and how a filter's patterns pick
 * names and complete them. The listing tests fill a temporary folder, read it with one call and
 * compare names, kinds and order in a single list. The filter tests need no disk, since they work
 * on names and paths alone.
 */
#include <gtest/gtest.h>
#include "ChooserFilter.h"
#include "ChooserFolderRows.h"
#include "MessagePump.h"
#include "OddFiles.h"
#include "TemporaryFolder.h"
#include "UnlistedNames.h"

namespace
{
    // Writes the rows as plain names, with a slash after those that are not files, so that one
    // comparison covers order, names and kinds: the parent reads "../" and a folder "Bass/".
    juce::StringArray shown (const ChooserFolderRows& rows)
    {
        juce::StringArray names;

        for (const auto& row : rows.getRows())
            names.add (row.name + (row.kind == ChooserFolderRows::Kind::file ? "" : "/"));

        return names;
    }
}

TEST (ChooserFolderRows, ShowTheParentThenFoldersThenTheFilteredFilesInNaturalOrder)
{
    TemporaryFolder folder;
    for (const auto* name : { "pads", "Bass", "Leads 10", "Leads 9", ".hidden" })
        (folder / name).createDirectory();
    // Plain text order would put "Bank 10" before "Bank 9"; the upper-case name shows that neither
    // the pattern nor the order depends on case.
    for (const auto* name : { "b.syx", "A.SYX", "Bank 10.syx", "Bank 9.syx", "notes.txt", ".secret.syx" })
        (folder / name).replaceWithText ("x");
    // The pipe and the dangling link both match "*.syx" by name, so their absence below shows that
    // a matching name is not enough. The link to a folder is listed as a folder.
    OddFiles::make (OddFiles::Kind::fifo, folder / "pipe.syx");
    ::symlink ((folder / "Bass").getFullPathName().toRawUTF8(), (folder / "Linked").getFullPathName().toRawUTF8());
    ::symlink ("/nowhere", (folder / "dangling.syx").getFullPathName().toRawUTF8());

    const auto rows = ChooserFolderRows::of (folder.getFolder(), ChooserFilter ("*.syx"), nullptr);

    EXPECT_TRUE (rows.wasRead());
    EXPECT_EQ (shown (rows), juce::StringArray ({ "../", "Bass/", "Leads 9/", "Leads 10/", "Linked/", "pads/",
                                                  "A.SYX", "b.syx", "Bank 9.syx", "Bank 10.syx" }));
    EXPECT_EQ (rows.fileOf (rows.getRows()[0]), folder.getFolder().getParentDirectory());
    EXPECT_EQ (rows.fileOf (rows.getRows()[1]), folder / "Bass");
    // The index counts every row: the parent at 0, five folders at 1 to 5, then A.SYX, b.syx and
    // this one at 8.
    EXPECT_EQ (rows.indexOf ("Bank 9.syx"), 8);
    EXPECT_EQ (rows.indexOf ("notes.txt"), -1);
}

TEST (ChooserFolderRows, LeaveOutNamesThatAreNotUtf8AndTellTheFolder)
{
    TemporaryFolder folder;
    (folder / "Kept.syx").replaceWithText ("x");
    // Made with the system call, so that the bytes reach the disk as they stand here.
    const auto odd = folder.getFolder().getFullPathName().toStdString() + "/" + std::string ("\xc0\x80", 2) + std::string (200, 'x') + ".syx";
    ::close (::creat (odd.c_str(), 0600));
    UnlistedNames names;
    juce::Array<juce::File> told;
    const auto token = names.addListener ([&] (const juce::File& f) { told.add (f); });

    const auto rows = ChooserFolderRows::of (folder.getFolder(), ChooserFilter ("*.syx"), &names);

    EXPECT_EQ (shown (rows), juce::StringArray ({ "../", "Kept.syx" }));
    EXPECT_GE (pumpMessagesUntil ([&] { return ! told.isEmpty(); }, 2000), 0);
    EXPECT_EQ (told, juce::Array<juce::File> { folder.getFolder() });
    // The listener writes to "told", which is destroyed before "names", so it is taken off first.
    names.removeListener (token);
}

TEST (ChooserFolderRows, TheRootHasNoParentEntry)
{
    const auto root = ChooserFolderRows::of (juce::File ("/"), ChooserFilter ({}), nullptr);

    EXPECT_TRUE (root.wasRead());
    EXPECT_EQ (root.indexOf (".."), -1);
    EXPECT_GE (root.indexOf ("tmp"), 0);
}

TEST (ChooserFilter, MatchesItsPatternsAndAddsTheFirstExtensionToABareName)
{
    struct Case { const char* pattern; const char* name; bool matches; const char* completed; };
    const Case cases[] = {
        { "*.syx",       "Bass.syx",  true,  "Bass.syx" },
        { "*.syx",       "BASS.SYX",  true,  "BASS.SYX" },
        { "*.syx",       "Bass",      false, "Bass.syx" },
        { "*.syx",       "Bass.seq",  false, "Bass.seq" },
        { "*.seq;*.syx", "Bass.syx",  true,  "Bass.syx" },
        { "*.seq;*.syx", "Groove",    false, "Groove.seq" },
        { "*",           "Anything",  true,  "Anything" },
        { "",            "Anything",  true,  "Anything" },
        { "*.s?x",       "Bass",      false, "Bass" },
    };

    // A name with an extension is left alone even when it does not match, as Bass.seq under
    // "*.syx". Only a bare name is completed, and an extension holding a wildcard adds nothing.
    for (const auto& c : cases)
    {
        const ChooserFilter filter (c.pattern);
        EXPECT_EQ (filter.matches (c.name), c.matches) << c.pattern << " " << c.name;
        EXPECT_EQ (filter.completed (juce::File ("/f").getChildFile (c.name)).getFileName(), c.completed) << c.pattern << " " << c.name;
    }

    EXPECT_EQ (ChooserFilter ("*.syx").completed ({}), juce::File()) << "a cancelled chooser stays cancelled";
}
