/*
 * Puts file and folder names that are hard to handle on a real disk and runs the librarian's
 * listing, dropping and bank writing code over them. One table of names drives everything: the
 * fixture makes a preset file and a folder from each entry, and the entry's flags say what a test
 * should expect. Names are written and checked as raw bytes, since a String might not bring back
 * the same ones. The tests look at what listings show, what a drop stores, and what a bank write
 * leaves untouched.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include "BankDump.h"
#include "BankListing.h"
#include "CheckedListing.h"
#include "CopyNaming.h"
#include "EntryDescription.h"
#include "FolderDrops.h"
#include "FolderTreeList.h"
#include "MessagePump.h"
#include "PresetFiles.h"
#include "PresetFolderListing.h"
#include "PresetFolderRows.h"
#include "TemporaryFolder.h"
#include "UnlistedNames.h"
#include "Utf8Text.h"
#include "WriteHardwareBankToDisk.h"

namespace
{
    /** Names as raw bytes, the way folders copied from other systems bring them. */
    struct AwkwardName
    {
        const char* what;
        std::string bytes;
        bool readable;
        /** Whether the framework's String holds the bytes within its buffer: it sizes a
            String by the characters it decodes and copies the raw bytes, so a name that
            decodes shorter than it is (an overlong form, a stray continuation byte) is
            never made into one here, not even to stand for a drop from outside. */
        bool fitsAString;
    };

    const std::vector<AwkwardName>& awkwardNames()
    {
        // Some literals are split after a hex escape because the next letter is a hex digit too:
        // in "\xaf" "dir" the escape would otherwise take in the d and no longer be one byte.
        static const std::vector<AwkwardName> names {
            { "overlong NUL then more bytes", std::string ("\xc0\x80", 2) + "tail", false, false },
            { "overlong slash",               "\xe0\x80\xaf" "dir", false, false },
            { "stray continuation byte",      "stray\x80" "byte", false, false },
            { "bytes never in UTF-8",         "bad\xff\xfe", false, true },
            { "surrogate",                    "half\xed\xa0\x80", false, true },
            { "cut-off sequence",             "cut\xe2\x82", false, true },
            { "newline",                      "line\nbreak", true, true },
            { "quotes",                       "say \"hi\" 'there'", true, true },
            { "shell command",                "$(touch pwned) `id`", true, true },
            { "a home folder's mark",         "~root", true, true },
            { "accents",                      "Caf\xc3\xa9 \xc3\x9c" "ber", true, true },
            { "255 bytes",                    std::string (251, 'a'), true, true },
            { "255 bytes of two-byte letters", [] { std::string s; for (int i = 0; i < 125; ++i) s += "\xc3\xa9"; return s + "a"; }(), true, true },
        };
        return names;
    }

    std::string pathBytes (const juce::File& folder)   { return folder.getFullPathName().toStdString(); }

    // The path stays a std::string down to the system call, so ill-formed bytes reach the disk
    // exactly as given.
    void writeRaw (const std::string& path, const juce::MemoryBlock& bytes)
    {
        std::ofstream out (path, std::ios::binary);
        out.write (static_cast<const char*> (bytes.getData()), (std::streamsize) bytes.getSize());
    }

    // One valid preset is written under a plain name and read back, so that the fixture can store
    // the same contents under names PresetFiles is not asked to write.
    juce::MemoryBlock presetBytes (const TemporaryFolder& scratch)
    {
        juce::MemoryBlock bytes;
        PresetFiles::write (scratch.getFolder(), "model.syx", "Awkward").loadFileAsData (bytes);
        return bytes;
    }

    /** The readable names, as the listings should give them back, sorted. */
    juce::StringArray readableNames (const char* suffix)
    {
        juce::StringArray names;

        for (const auto& name : awkwardNames())
            if (name.readable)
                names.add (juce::String::fromUTF8 (name.bytes.data(), (int) name.bytes.size()) + suffix);

        // Expected and listed names are both sorted, with case counting, so the order in which a
        // listing returns its files plays no part in the comparison.
        names.sort (false);
        return names;
    }

    /** The names of files listed in `folder`; one that lies elsewhere by its whole path. */
    juce::StringArray sortedNamesOf (const juce::File& folder, const juce::Array<juce::File>& files)
    {
        juce::StringArray names;

        // The whole path makes a file from the wrong place fail the comparison, even if its name
        // happens to match.
        for (const auto& file : files)
            names.add (file.getParentDirectory() == folder ? file.getFileName() : file.getFullPathName());

        names.sort (false);
        return names;
    }

    /** A preset file for every awkward name (each 255-byte name with its ".syx" in place of
        its last bytes) and a folder for each, in a folder of its own. */
    class AwkwardFolder : public ::testing::Test
    {
    protected:
        // The file and the folder made from one name can lie side by side because the file has
        // ".syx" added. A failed mkdir is a fatal failure, which keeps the test body from running
        // on a half-filled folder.
        void SetUp() override
        {
            const auto preset = presetBytes (scratch);

            for (const auto& name : awkwardNames())
            {
                writeRaw (pathBytes (folder) + "/" + presetName (name.bytes), preset);
                ASSERT_EQ (::mkdir ((pathBytes (folder) + "/" + name.bytes).c_str(), 0700), 0) << name.what;
            }
        }

        static std::string presetName (const std::string& bytes)
        {
            // A name of 251 bytes comes out at exactly 255 with the ending. A longer one gives up
            // its last four bytes first, so it keeps its length: 255 bytes become 251 + 4.
            return (bytes.size() > 251 ? bytes.substr (0, bytes.size() - 4) : bytes) + ".syx";
        }

        // The names pass through presetName just as in SetUp, so the expected list follows any
        // shortening made on disk.
        juce::StringArray readablePresetNames() const
        {
            juce::StringArray names;

            for (const auto& name : awkwardNames())
                if (name.readable)
                {
                    const auto bytes = presetName (name.bytes);
                    names.add (juce::String::fromUTF8 (bytes.data(), (int) bytes.size()));
                }

            names.sort (false);
            return names;
        }

        // The model preset goes into scratch, so it never turns up among the entries of awkward.
        // folder is initialised from awkward and must stay declared after it, as members are
        // initialised in the order they are declared.
        TemporaryFolder scratch, awkward;
        const juce::File folder = awkward.getFolder();
    };
}

TEST_F (AwkwardFolder, EveryListingGivesTheReadableNamesAndLeavesOutTheRestTellingOnce)
{
    struct Listing
    {
        const char* what;
        std::function<juce::StringArray (const juce::File&, UnlistedNames*)> names;
        bool presets;
    };

    // Each lambda brings one listing to the same form, sorted names, so a single loop can check
    // them all. The flag at the end picks the expected names: preset files with ".syx", or bare
    // folders.
    const Listing listings[] = {
        { "preset files of a folder", [] (const juce::File& f, UnlistedNames* toTell) { return sortedNamesOf (f, PresetFolderListing::presetFiles (f, toTell)); }, true },
        { "preset table rows and the top bar's selector", [] (const juce::File& f, UnlistedNames* toTell)
          {
              PresetFolderRows rows (f);
              rows.loadData (f, toTell);
              return sortedNamesOf (f, rows.getFiles());
          }, true },
        { "bank folder", [] (const juce::File& f, UnlistedNames* toTell) { return sortedNamesOf (f, BankListing::of (f, toTell).files); }, true },
        { "folder pane", [] (const juce::File& f, UnlistedNames* toTell)
          {
              juce::Array<juce::File> folders;

              for (const auto& child : FolderTreeList::read (f, toTell).children)
                  folders.add (child.folder);

              return sortedNamesOf (f, folders);
          }, false },
    };

    for (const auto& listing : listings)
    {
        // A registry of its own for each listing, as each processor has.
        UnlistedNames unlisted;
        juce::StringArray told;
        const int token = unlisted.addListener ([&told] (const juce::File& f) { told.add (f.getFullPathName()); });
        const auto listed = listing.names (folder, &unlisted);
        // The same folder is listed a second time with the same registry, which must not lead to a
        // second telling.
        listing.names (folder, &unlisted);

        EXPECT_EQ (listed, listing.presets ? readablePresetNames() : readableNames ("")) << listing.what;
        // The message loop has to run before told is checked, so that a notice posted to it can
        // arrive, and a wrongly repeated one as well.
        pumpMessagesFor (50);
        EXPECT_EQ (told, juce::StringArray (folder.getFullPathName())) << listing.what << ": told once, of the folder";
        // The listener holds a reference to told, which ends with this round of the loop.
        unlisted.removeListener (token);
    }
}

TEST_F (AwkwardFolder, ADroppedFileWithAnUnreadableNameIsRefusedAndNeverStored)
{
    TemporaryFolder target;
    FileJobSteps steps;

    for (const auto& name : awkwardNames())
    {
        // Six names are unreadable and three of them stop here; the other three go on and must be
        // refused.
        if (! name.fitsAString)
            continue;

        const auto bytes = pathBytes (folder) + "/" + presetName (name.bytes);
        const auto path = juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
        const auto notStored = FolderDrops::copyOutsideFiles ({ path }, target.getFolder(), steps);

        // A name of the longest legal length is stored too: its temporary file's name is shortened.
        // A second copy needs a copy name (" copy 1" more), for which such a name leaves no room.
        const bool roomForACopyName = presetName (name.bytes).size() + std::strlen (" copy 1") <= 255;
        EXPECT_EQ (notStored.joinIntoString ("").contains ("not valid UTF-8"), ! name.readable) << name.what;
        EXPECT_EQ (notStored.isEmpty(), name.readable) << name.what;
        // The drop above has already taken the name in the target, so this call must find a copy
        // name. An empty File means that nothing was stored.
        EXPECT_EQ (CopyNaming::copyInto (juce::File (path), target.getFolder(), juce::File (path).getFileName()) != juce::File(),
                   name.readable && roomForACopyName) << name.what;
    }

    // Only readable names were stored, each under its own name or a copy name keeping ".syx".
    const auto stored = CheckedListing::rawNamesOf (target.getFolder());
    ASSERT_TRUE (stored.has_value());

    for (const auto& raw : *stored)
    {
        EXPECT_TRUE (Utf8Text::isWellFormed (raw.data(), raw.size()));
        EXPECT_EQ (raw.substr (raw.size() - 4), ".syx");
    }
}

TEST_F (AwkwardFolder, AGetKeepsEveryEntryOfTheBankFolderThatIsNoSlotFileAsItWas)
{
    TemporaryFolder outside, slots;
    const auto bank = awkward / "Hardware bank";
    bank.createDirectory();
    const auto bankPath = pathBytes (bank);
    std::vector<std::string> kept;

    for (const auto& name : awkwardNames())
    {
        // Each file holds its own name as contents, so no two of them are alike. The names lack
        // ".syx" here, which keeps them apart from slot files such as 000.syx.
        writeRaw (bankPath + "/" + name.bytes, juce::MemoryBlock (name.bytes.data(), name.bytes.size()));
        kept.push_back (name.bytes);
    }

    bank.getChildFile (".my notes").replaceWithText ("hidden, and mine");
    // Creating the inner folder also creates .git, which the HEAD file on the next line needs.
    bank.getChildFile (".git/objects").createDirectory();
    bank.getChildFile (".git/HEAD").replaceWithText ("ref: refs/heads/main");
    outside.getFolder().getChildFile ("big.bin").replaceWithText ("never copied");
    // Three kinds of link are set up: to a folder elsewhere, to the bank folder itself, and to
    // nothing. Code that followed them could copy big.bin, go round without end, or fail on the
    // missing target.
    ASSERT_EQ (::symlink (pathBytes (outside.getFolder()).c_str(), (bankPath + "/outside").c_str()), 0);
    ASSERT_EQ (::symlink (".", (bankPath + "/loop").c_str()), 0);
    ASSERT_EQ (::symlink ("nowhere", (bankPath + "/dangling").c_str()), 0);
    kept.insert (kept.end(), { ".my notes", ".git", "outside", "loop", "dangling" });

    std::map<std::string, std::string> before;

    // The descriptions are taken once, after the last entry is in place and before the first
    // write, so both rounds are held against the same starting state.
    for (const auto& name : kept)
        before[name] = describeEntry (bankPath + "/" + name);

    // Each slot's preset carries its number in its name, so a slot read back from the bank folder
    // can be told from the others.
    for (int slot = 0; slot < BankDump::numSlots; ++slot)
        PresetFiles::write (slots.getFolder(), BankDump::slotFileName (slot), "Slot " + juce::String (slot));

    const auto dump = BankDump::build (slots.getFolder()).bank;
    ASSERT_TRUE (dump.has_value());

    // The first round writes into a folder with no slot files, the second over those the first one
    // left.
    for (int round = 0; round < 2; ++round)
    {
        WriteHardwareBankToDisk writer (bank, *dump);
        writer.startThread();
        // The result is read only after the thread has ended; a writer still busy after 20 seconds
        // fails the test.
        ASSERT_TRUE (writer.waitForThreadToExit (20000));
        ASSERT_EQ (writer.getResult(), WriteHardwareBankToDisk::Result::written) << "round " << round;

        for (const auto& name : kept)
            EXPECT_EQ (describeEntry (bankPath + "/" + name), before[name]) << "round " << round << ": " << name;

        EXPECT_EQ (PresetFiles::nameIn (bank.getChildFile ("000.syx")), "Slot 0");
        // The total shows up strays as well as losses: 13 awkward names and 5 other entries make
        // 18, plus one file for each slot. A leftover temporary file, or a second set of slot
        // files after round two, would raise it.
        EXPECT_EQ (CheckedListing::rawNamesOf (bank).value().size(), kept.size() + BankDump::numSlots) << "round " << round;
    }
}
