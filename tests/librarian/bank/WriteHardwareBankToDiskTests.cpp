/*
 * Checks that writing a whole bank into a folder either puts the new slots in place with the
 * user's other files kept, or fails, names the entry at fault and leaves the old folder as it was.
 * Tests build a small bank folder in a temporary one, run the writer's thread to its end and
 * compare descriptions of the folder taken before and after. The tidy-up is tested on folders
 * arranged as an interrupted write leaves them, with hidden ".writing" and ".old" siblings.
 * Several tests reach the bank folder through a symbolic link.
 */
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include "BankDump.h"
#include "DeepFolderChain.h"
#include "EntryDescription.h"
#include "FailingFolderCalls.h"
#include "PresetFiles.h"
#include "TemporaryFolder.h"
#include "WriteHardwareBankToDisk.h"

namespace
{
    /** A bank folder holding a few old slot files and what a user keeps beside them. */
    struct BankFolder
    {
        // Both members are already set up when this body runs. The extra entries cover a plain
        // file, a hidden one and nested folders, whose .syx files are the user's backups and not
        // slots of the bank.
        BankFolder()
        {
            for (int slot = 0; slot < 3; ++slot)
                PresetFiles::write (folder, BankDump::slotFileName (slot), "Old " + juce::String (slot));

            folder.getChildFile ("my notes.txt").replaceWithText ("mine");
            folder.getChildFile (".hidden").replaceWithText ("also mine");
            temporary.writeBytes ("Hardware bank/Backups/2025/a.syx", 756);
            temporary.writeBytes ("Hardware bank/Backups/b.syx", 756);
        }

        std::string path() const   { return folder.getFullPathName().toStdString(); }
        juce::File sibling (const char* name) const   { return folder.getSiblingFile (name); }

        /** Writes a bank of blank presets through the writer as a GET does. */
        WriteHardwareBankToDisk::Result write (const FolderCalls& calls = {}, juce::String* failure = nullptr) const
        {
            // The block is zero-filled and of full bank size, so none of the slots written from it
            // can carry an "Old" name.
            WriteHardwareBankToDisk writer (folder, juce::MemoryBlock ((size_t) BankDump::size, true),
                                            WriteHardwareBankToDisk::writeSlotFileToDisk, calls);
            writer.startThread();

            // The result and the failure text are read only after this wait, since the thread sets
            // them while it runs. Running out of the 20 seconds fails the test but does not leave
            // this method.
            if (! writer.waitForThreadToExit (20000))
                ADD_FAILURE() << "the writer never ended";

            if (failure != nullptr)
                *failure = writer.getFailure();

            return writer.getResult();
        }

        // Must stay declared before the folder, whose initialiser uses it: members are initialised
        // in order of declaration.
        TemporaryFolder temporary;
        const juce::File folder = (temporary / "Hardware bank");
    };
}

TEST (WriteHardwareBankToDisk, AFolderThatCannotBeCarriedOverWholeKeepsTheOldMirrorAndIsNamed)
{
    struct Case
    {
        const char* what;
        // A function rather than a ready value, so that the failing calls are made afresh when the
        // case runs.
        std::function<FolderCalls()> calls;
        bool deepChain;
        // The text the failure must start with. For trouble deeper down it is the entry directly
        // inside the bank folder: a failure in "2025" is told as "Backups".
        const char* named;
    };

    const Case cases[] = {
        { "the bank folder cannot be opened",   [] { return FailingFolderCalls::openFails ("Hardware bank"); },     false, "The bank folder could not be read." },
        { "the bank folder's reading fails",    [] { return FailingFolderCalls::readFails ("Hardware bank", 4); },  false, "The bank folder could not be read." },
        { "a folder in it cannot be opened",    [] { return FailingFolderCalls::openFails ("Backups"); },           false, "\"Backups\" in the bank folder" },
        { "a folder deeper down fails to read", [] { return FailingFolderCalls::readFails ("2025", 0); },           false, "\"Backups\" in the bank folder" },
        { "a chain past the path length limit", [] { return FolderCalls(); },                                        true,  "\"Deep\" in the bank folder" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        BankFolder bank;
        // Declared after the bank folder so that it is destroyed first, while the temporary folder
        // that holds the chain still exists.
        std::optional<DeepFolderChain> chain;

        if (c.deepChain)
        {
            ASSERT_TRUE (chain.emplace (bank.folder, "Deep").wasMade());
        }

        // Taken after the chain is made, so the chain is part of what must stay unchanged.
        const auto before = describeEntry (bank.path());
        juce::String failure;

        EXPECT_EQ (bank.write (c.calls(), &failure), WriteHardwareBankToDisk::Result::failed);
        EXPECT_EQ (describeEntry (bank.path()), before) << "the old mirror stays whole";
        EXPECT_TRUE (failure.startsWith (c.named)) << failure;
        // A failed write must clear away its own work folders too, or they would stay hidden
        // beside the bank.
        EXPECT_FALSE (bank.sibling (".Hardware bank.writing").exists());
        EXPECT_FALSE (bank.sibling (".Hardware bank.old").exists());
    }
}

TEST (WriteHardwareBankToDisk, AnEntryTheUserMayNotReadKeepsTheOldMirrorAndIsNamed)
{
    // The superuser reads entries whatever their mode, so the write would not fail as this test
    // expects.
    if (::geteuid() == 0)
        GTEST_SKIP() << "file modes do not bind the superuser; the failing folder calls stand for this";

    for (const auto* locked : { "my notes.txt", "Backups" })
    {
        SCOPED_TRACE (locked);
        BankFolder bank;
        const auto path = bank.path() + "/" + locked;
        // With mode 0 the file cannot be read and the folder cannot be listed, which covers both
        // kinds of entry. The mode is given back before the contents are checked, as the checks
        // need to read them.
        ASSERT_EQ (::chmod (path.c_str(), 0), 0);
        juce::String failure;

        EXPECT_EQ (bank.write ({}, &failure), WriteHardwareBankToDisk::Result::failed);
        EXPECT_TRUE (failure.startsWith ("\"" + juce::String (locked) + "\" in the bank folder")) << failure;
        ::chmod (path.c_str(), 0700);
        EXPECT_EQ (bank.folder.getChildFile ("my notes.txt").loadFileAsString(), "mine");
        EXPECT_TRUE (bank.folder.getChildFile ("Backups/2025/a.syx").existsAsFile());
    }
}

TEST (WriteHardwareBankToDisk, TheTidyUpAfterACrashRemovesNothingOfAnOldMirrorItCannotListWhole)
{
    // Arranges what is left when a write stops after both renames but before the old mirror is
    // removed: the new bank is in place and the old one still lies beside it.
    BankFolder bank;
    const auto old = bank.sibling (".Hardware bank.old");
    ASSERT_TRUE (bank.folder.moveFileTo (old));
    PresetFiles::write (bank.folder, BankDump::slotFileName (0), "New 0");
    const auto mirrorBefore = describeEntry (bank.path());
    const auto oldBefore = describeEntry (old.getFullPathName().toStdString());

    // The listing fails inside a nested folder, after other entries could already be read.
    // Removing entries while still listing would lose some of them here, and the comparison below
    // would show it.
    WriteHardwareBankToDisk::tidyAfterCrash (bank.folder, FailingFolderCalls::readFails ("Backups", 1));

    EXPECT_EQ (describeEntry (bank.path()), mirrorBefore);
    EXPECT_EQ (describeEntry (old.getFullPathName().toStdString()), oldBefore) << "nothing of the old mirror goes";

    WriteHardwareBankToDisk::tidyAfterCrash (bank.folder);
    EXPECT_FALSE (old.exists()) << "once it can be listed, it goes";
}

// A GET into a bank folder that is a link renamed the link away and a plain folder into its
// place: the link was gone and the folder it led to kept the old mirror.
TEST (WriteHardwareBankToDisk, ABankFolderThatIsALinkStaysOneAndTheFolderItLeadsToGetsTheBank)
{
    // The real folder moves to Shared/Mirror and a link takes its former path. The link's text is
    // relative, so it is resolved from the folder the link is in.
    BankFolder bank;
    const auto linked = bank.temporary / "Shared/Mirror";
    ASSERT_TRUE (linked.getParentDirectory().createDirectory());
    ASSERT_TRUE (bank.folder.moveFileTo (linked));
    ASSERT_EQ (::symlink ("Shared/Mirror", bank.path().c_str()), 0);

    ASSERT_EQ (bank.write(), WriteHardwareBankToDisk::Result::written);

    EXPECT_TRUE (bank.folder.isSymbolicLink());
    // Compares the link's own text, so a link rewritten to an absolute path would fail here.
    EXPECT_EQ (bank.folder.getNativeLinkedTarget(), juce::String ("Shared/Mirror"));
    // The count does not go into subfolders, so the .syx files in Backups stay out of it.
    EXPECT_EQ (linked.getNumberOfChildFiles (juce::File::findFiles, "*.syx"), BankDump::numSlots);
    EXPECT_NE (PresetFiles::nameIn (linked.getChildFile (BankDump::slotFileName (0))), "Old 0") << "the bank's slot, not the old one";
    EXPECT_EQ (linked.getChildFile ("my notes.txt").loadFileAsString(), "mine");
    EXPECT_EQ (linked.getChildFile ("Backups/2025/a.syx").getSize(), 756);
    // The two entries are the link and "Shared". Hidden entries count as well, so a leftover
    // ".writing" or ".old" folder would make it three.
    EXPECT_EQ (bank.temporary.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2)
        << "nothing left beside the link";
    EXPECT_EQ (linked.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1)
        << "nothing left beside the linked folder";
}

// A GET into a bank folder that was a link to a folder not there (a disk not mounted) put a
// plain folder in the link's place.
TEST (WriteHardwareBankToDisk, ALinkToAFolderThatIsNotThereIsToldAndNothingReplacesIt)
{
    // In the first case only the last folder of the path is missing, as "Disk" is made below; in
    // the second even the first one is.
    for (const auto* linkText : { "Disk/Mirror", "Gone/Disk/Mirror" })
    {
        SCOPED_TRACE (linkText);
        BankFolder bank;
        bank.temporary.getFolder().getChildFile ("Disk").createDirectory();
        ASSERT_TRUE (bank.folder.deleteRecursively());
        ASSERT_EQ (::symlink (linkText, bank.path().c_str()), 0);
        // Describes the whole temporary folder and not just the link, so a "Mirror" made inside
        // "Disk" or a new "Gone" would be noticed.
        const auto before = describeEntry (bank.temporary.getFolder().getFullPathName().toStdString());

        juce::String failure;
        EXPECT_EQ (bank.write ({}, &failure), WriteHardwareBankToDisk::Result::failed);

        EXPECT_TRUE (failure.contains ("is a link to " + juce::String (linkText) + ", which is not there")) << failure;
        EXPECT_EQ (bank.folder.getNativeLinkedTarget(), juce::String (linkText));
        EXPECT_EQ (describeEntry (bank.temporary.getFolder().getFullPathName().toStdString()), before) << "nothing made or replaced";
    }
}

// A GET killed between its two renames, into a bank folder that is a link, left the old mirror
// hidden beside the folder the link leads to, and the start looked for it beside the link.
TEST (WriteHardwareBankToDisk, TheTidyUpAfterACrashPutsTheOldMirrorBackWhereALinkLeads)
{
    BankFolder bank;
    const auto linked = bank.temporary / "Shared/Mirror";
    ASSERT_TRUE (linked.getParentDirectory().createDirectory());
    ASSERT_TRUE (bank.folder.moveFileTo (linked));
    ASSERT_EQ (::symlink ("Shared/Mirror", bank.path().c_str()), 0);
    // Taken before the old mirror is moved aside, so it describes what the tidy-up has to bring
    // back.
    const auto mirrorBefore = describeEntry (linked.getFullPathName().toStdString());

    // Killed after the old mirror went aside, before the new one came into its place.
    ASSERT_TRUE (linked.moveFileTo (linked.getSiblingFile (".Mirror.old")));
    // The half-made new bank holds a single slot. It has to be dropped in favour of the old
    // mirror, which is whole.
    PresetFiles::write (linked.getSiblingFile (".Mirror.writing"), BankDump::slotFileName (0), "New 0");

    // Gets the link's path, yet the leftovers are named after the folder it leads to
    // (".Mirror.old", not ".Hardware bank.old") and lie beside that folder, so the link has to be
    // followed first.
    WriteHardwareBankToDisk::tidyAfterCrash (bank.folder);

    EXPECT_EQ (bank.folder.getNativeLinkedTarget(), juce::String ("Shared/Mirror"));
    EXPECT_EQ (describeEntry (linked.getFullPathName().toStdString()), mirrorBefore) << "the old mirror, with the user's files";
    EXPECT_EQ (linked.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    EXPECT_FALSE (linked.getSiblingFile (".Mirror.old").exists());
    EXPECT_FALSE (linked.getSiblingFile (".Mirror.writing").exists());
}
