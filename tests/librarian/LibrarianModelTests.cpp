/*
 * Checks the librarian's data side, mostly against files written to temporary folders: preset
 * listing, the table rows built from it, copy names, drag texts, bank dumps, modified-row text and
 * category names. Results are often joined into one string or byte vector, so a single comparison
 * covers order as well as content. The dump tests share a marked bank in which a data byte's value
 * tells its slot. The category cache tests set the file's time and size by hand to decide when it
 * counts as changed.
 */
#include <gtest/gtest.h>
#include <functional>
#include "BinaryData.h"
#include "BankDump.h"
#include "CopyNaming.h"
#include "DragDescription.h"
#include "FileSorter.h"
#include "OddFiles.h"
#include "ModifiedRows.h"
#include "PresetCategories.h"
#include "PresetCategoryNames.h"
#include "PresetFiles.h"
#include "PresetFolderListing.h"
#include "PresetFolderRows.h"
#include "TemporaryFolder.h"

namespace
{
    juce::StringArray namesOf (const juce::Array<juce::File>& files)
    {
        juce::StringArray names;

        for (const auto& file : files)
            names.add (file.getFileName());

        return names;
    }

    // Walks the rows in the order the table shows them, so a joined result checks sorting and
    // filtering along with the values. A row without the attribute adds an empty string and keeps
    // its place.
    juce::StringArray rowAttribute (const PresetFolderRows& rows, const char* attribute)
    {
        juce::StringArray values;

        for (int row = 0; row < rows.getNumRows(); ++row)
            values.add (rows.getRow (row)->getStringAttribute (attribute));

        return values;
    }
}

//==============================================================================
TEST (PresetListing, ListsOnlyPresetFilesLyingInTheFolder)
{
    TemporaryFolder folder;
    struct Case { const char* name; size_t size; bool listed; };
    // The rows vary size, extension and place in the folder. Only 756 bytes counts as a preset,
    // one byte more or less does not. The extension may be in either case but needs a name before
    // it, and a leading dot or a subfolder rules a file out.
    const Case cases[] = {
        { "Pad.SYX",                 756, true },
        { "Bass.syx",                756, true },
        { "Long.syx",                757, false },
        { "Short.syx",               755, false },
        { ".syx",                    756, false },
        { "a.syx",                   756, true },
        { "Pad.txt",                 756, false },
        { ".Hidden.syx",             756, false },
        { ".Pad_temp1a2b3c4d.syx",   756, false },   // left by an interrupted atomic write
        { "Sub/Inner.syx",           756, false },
    };

    for (const auto& c : cases)
        folder.writeBytes (c.name, c.size);

    const auto listed = namesOf (PresetFolderListing::presetFiles (folder.getFolder()));

    // A slash is stripped before the lookup, so "Sub/Inner.syx" is searched for as "Inner.syx",
    // the name it would have if the listing went into subfolders. Names without a slash pass
    // through whole.
    for (const auto& c : cases)
        EXPECT_EQ (listed.contains (juce::String (c.name).fromLastOccurrenceOf ("/", false, false)), c.listed) << c.name;

    // The loop above would miss extra entries and a wrong order; the joined text catches both.
    // Ignoring case, "a.syx" comes before "Bass.syx", where plain byte order would put the capital
    // first.
    EXPECT_EQ (listed.joinIntoString (","), "a.syx,Bass.syx,Pad.SYX");
    EXPECT_TRUE (PresetFolderListing::presetFiles (folder / "missing").isEmpty());
}

TEST (PresetListing, FileSorterOrdersNaturallyIgnoringCase)
{
    TemporaryFolder folder;

    // Compared letter by letter, "10" would come before "2" and "9", and the lower-case "bass 3"
    // after all the capitals. Digits taken as numbers give 2, 3, 10 and 9, 10 instead.
    for (auto* name : { "Bass 10.syx", "bass 3.syx", "Bass 2.syx", "Arp.syx", "Pad 9.syx", "Pad 10.syx" })
        folder.writeBytes (name, 756);

    EXPECT_EQ (namesOf (PresetFolderListing::presetFiles (folder.getFolder())).joinIntoString (","),
               "Arp.syx,Bass 2.syx,bass 3.syx,Bass 10.syx,Pad 9.syx,Pad 10.syx");
}

// The table's listing reads each file once, by its name in the folder; it must list what the
// file listing lists, in its order, and give each preset what a whole reader of its file gives.
TEST (PresetListing, SummariesListWhatTheFileListingListsWithWhatWholeReadersRead)
{
    using namespace std::chrono_literals;
    TemporaryFolder folder;
    const auto bass = PresetFiles::write (folder.getFolder(), "bass 3.syx", "Sub/Bass.1", 5);
    PresetFiles::write (folder.getFolder(), "Bass 10.syx", "Zed", 6);
    PresetFiles::write (folder.getFolder(), "Bass 2.syx", "", 21);
    PresetFiles::write (folder.getFolder(), "Pad.SYX", "Pad", 14);
    folder.writeBytes ("Garbage.syx", 756);                      // no dump at all: nameless
    auto brokenTail = SysexReader (bass).sysexData;
    // 0x80 has its top bit set, which no data byte inside a MIDI system exclusive message may
    // have. The size is unchanged, so the file is still listed and only reading it to the end
    // shows the damage.
    static_cast<juce::uint8*> (brokenTail.getData())[500] = 0x80; // its start reads well, its end does not
    (folder / "Broken tail.syx").replaceWithData (brokenTail.getData(), brokenTail.getSize());
    folder.writeBytes ("Long.syx", 757);
    (folder / "Folder.syx").createDirectory();
    ASSERT_TRUE (OddFiles::make (OddFiles::Kind::fifo, folder / "Pipe.syx"));
    ASSERT_TRUE (OddFiles::make (OddFiles::Kind::endlessDevice, folder / "Zero.syx"));
    // A link to a regular preset is listed like a preset of its own. The folder, the FIFO and the
    // device above also end in .syx but must not show up.
    ASSERT_TRUE (bass.createSymbolicLink (folder / "Linked.syx", false));
    // Has to be in place before the two listings run, because it is asked afterwards whether a
    // reader had to be freed from the FIFO.
    const OddFiles::FifoReleaser releaser (folder / "Pipe.syx", 3s);

    const auto files = PresetFolderListing::presetFiles (folder.getFolder());
    const auto summaries = PresetFolderListing::presetSummaries (folder.getFolder(), [] { return false; });

    EXPECT_FALSE (releaser.wasNeeded()) << "the FIFO was opened and waited on";
    EXPECT_EQ (namesOf (files).joinIntoString (","), "Bass 2.syx,bass 3.syx,Bass 10.syx,Broken tail.syx,Garbage.syx,Linked.syx,Pad.SYX");
    // The loop below uses one index for both lists, so a different count must end the test here.
    ASSERT_EQ ((int) summaries.size(), files.size());

    for (int i = 0; i < files.size(); ++i)
    {
        // The expected name and category come from reading the same file whole, so this compares
        // two ways of reading with each other. The fixed names after the loop keep both from being
        // wrong in the same way unnoticed.
        const SysexReader whole (files[i]);
        EXPECT_EQ (summaries[(size_t) i].fileName, files[i].getFileName());
        EXPECT_EQ (summaries[(size_t) i].preset.name, whole.getPresetName()) << files[i].getFileName();
        EXPECT_EQ (summaries[(size_t) i].preset.category, whole.getPresetCategory()) << files[i].getFileName();
    }

    // Index 1 is "bass 3.syx" in the order checked above. It was written with the name
    // "Sub/Bass.1" and reads back with # for the slash and _ for the dot.
    EXPECT_EQ (summaries[1].preset.name, "Sub#Bass_1");
    EXPECT_EQ (summaries[3].preset.name, "") << "a dump that is not whole lists nameless, as loading refuses it";
    EXPECT_TRUE (PresetFolderListing::presetSummaries (folder / "missing", [] { return false; }).empty());

    // Abandoned, it stops at once with what it had.
    int asked = 0;
    // The callback answers no, no, then yes. With seven presets to list, a count of exactly 3
    // shows that the listing did not ask again after the yes, and at most two summaries can have
    // been finished by then.
    const auto stopped = PresetFolderListing::presetSummaries (folder.getFolder(), [&asked] { return ++asked > 2; });
    EXPECT_LE (stopped.size(), 2u);
    EXPECT_EQ (asked, 3);
}

//==============================================================================
class PresetRows : public ::testing::Test
{
protected:
    // The leading digits fix the file order, and with it the file ids 0 to 4, while the preset
    // names sort differently. A mix-up between a row number and a file id therefore shows in the
    // results.
    void SetUp() override
    {
        PresetFiles::write (folder.getFolder(), "1 Sub Bass.syx", "Sub Bass", 5);
        PresetFiles::write (folder.getFolder(), "2 Brass Hit.syx", "Brass Hit", 7);
        PresetFiles::write (folder.getFolder(), "3 Arp Run.syx", "Arp Run", 18);
        PresetFiles::write (folder.getFolder(), "4 Reed.syx", "Reed", 8);
        PresetFiles::write (folder.getFolder(), "5 Nameless.syx", "", 0);
        (folder / "Empty").createDirectory();
    }

    TemporaryFolder folder;
    // Must be declared after folder, since members are initialised in that order and this one uses
    // it. It is built before SetUp writes the presets, so the tests call loadData themselves.
    PresetFolderRows rows { folder.getFolder() };
};

TEST_F (PresetRows, ListsEveryPresetWithNameFileIdPathAndCategory)
{
    ASSERT_TRUE (rows.loadData (folder.getFolder()));
    EXPECT_EQ (rows.getNumRows(), 5);
    // A preset without a name is shown as "(empty)" and sorts to the top here. The ids in the next
    // check follow the names: "Arp Run" is the third file, so row 1 carries id 2.
    EXPECT_EQ (rowAttribute (rows, "name").joinIntoString (","), "(empty),Arp Run,Brass Hit,Reed,Sub Bass");
    EXPECT_EQ (rowAttribute (rows, "fileId").joinIntoString (","), "4,2,1,3,0");
    EXPECT_EQ (rowAttribute (rows, "category").joinIntoString (","), "MISC,ARP,BRASS,WOODWIND,BASS");
    EXPECT_EQ (rows.getRow (1)->getStringAttribute ("path"), (folder / "3 Arp Run.syx").getFullPathName());
    // This lookup takes a file id, not a row: id 2 is "Arp Run", whereas row 2 shows "Brass Hit".
    // The category lookup below works the same way, as id 0 is "Sub Bass" with category 5.
    EXPECT_EQ (rows.getPresetName (2), "Arp Run");
    EXPECT_EQ (rows.getCategoryId (0), 5);
    // An index past the end is answered with an empty name or -1, so callers can pass on a row or
    // id that no longer exists.
    EXPECT_EQ (rows.getPresetName (99), "");
    EXPECT_EQ (rows.fileIdOfRow (99), -1);

    const auto& columns = *rows.getTable().getChildByName ("COLUMNS");
    EXPECT_EQ (columns.getChildElement (0)->getStringAttribute ("name"), "category");
    EXPECT_EQ (columns.getChildElement (1)->getIntAttribute ("width"), 100);
}

TEST_F (PresetRows, SearchKeepsMatchingNamesWithoutPathsAndKeepsFileIds)
{
    // The search ignores case and matches inside a name: "ASS" is found in "Brass Hit" and "Sub
    // Bass". It is set before loadData here, so the first rows built are already filtered.
    rows.setSearchText ("ASS");
    ASSERT_TRUE (rows.loadData (folder.getFolder()));
    EXPECT_EQ (rowAttribute (rows, "name").joinIntoString (","), "Brass Hit,Sub Bass");
    EXPECT_EQ (rowAttribute (rows, "fileId").joinIntoString (","), "1,0");
    EXPECT_FALSE (rows.getRow (0)->hasAttribute ("path"));
    // Filtering narrows only the rows. The file count still covers the whole folder, and id 3
    // still gives "Reed" although no row shows it, so an id means the same preset with or without
    // a search.
    EXPECT_EQ (rows.getNumFiles(), 5);
    EXPECT_EQ (rows.getPresetName (3), "Reed");
}

TEST_F (PresetRows, SortsByCategoryNameBothWaysAndRemembersTheColumn)
{
    rows.loadData (folder.getFolder());
    // Sorting goes by the category's name and not by its number: ARP is stored as 18 and BASS as
    // 5, yet ARP comes first.
    rows.sortOrderChanged (PresetFolderRows::categoryColumn, true);
    EXPECT_EQ (rowAttribute (rows, "category").joinIntoString (","), "ARP,BASS,BRASS,MISC,WOODWIND");
    rows.sortOrderChanged (PresetFolderRows::categoryColumn, false);
    EXPECT_EQ (rowAttribute (rows, "category").joinIntoString (","), "WOODWIND,MISC,BRASS,BASS,ARP");

    PresetFiles::write (folder.getFolder(), "6 Drone.syx", "Drone", 3);
    // The reload has to pick up the new file and keep both the column and its direction: DRONE
    // lands between MISC and BRASS in the descending order chosen before.
    rows.reload();
    EXPECT_EQ (rows.getSortColumn(), PresetFolderRows::categoryColumn);
    EXPECT_EQ (rowAttribute (rows, "category").joinIntoString (","), "WOODWIND,MISC,DRONE,BRASS,BASS,ARP");

    // JUCE table headers use 0 for "no sort column". The rows ignore it and keep the column they
    // had.
    rows.sortOrderChanged (0, true);
    EXPECT_EQ (rows.getSortColumn(), PresetFolderRows::categoryColumn);
    rows.sortOrderChanged (PresetFolderRows::nameColumn, false);
    EXPECT_EQ (rowAttribute (rows, "name")[0], "Sub Bass");
}

TEST_F (PresetRows, AMissingFolderIsNotSwitchedTo)
{
    rows.loadData (folder.getFolder());
    // A failed load must change nothing: the old folder stays current and its five rows stay
    // shown.
    EXPECT_FALSE (rows.loadData (folder / "Gone"));
    EXPECT_EQ (rows.getCurrentFolder(), folder.getFolder());
    EXPECT_EQ (rows.getNumRows(), 5);

    // The return value tells whether the folder could be switched to, not whether it holds
    // presets. An existing empty folder succeeds and clears the rows.
    EXPECT_TRUE (rows.loadData (folder / "Empty"));
    EXPECT_EQ (rows.getNumRows(), 0);
    EXPECT_EQ (rows.getNumFiles(), 0);
}

TEST (PresetRowsModel, DataSorterComparesNaturallyIgnoringCase)
{
    juce::XmlElement a ("ITEM"), b ("ITEM");
    a.setAttribute ("name", "pad 2");
    b.setAttribute ("name", "Pad 10");
    // As numbers 2 comes before 10, so the result is negative although "1" sorts before "2" as
    // text. The descending sorter on the next line turns the sign round.
    EXPECT_LT (PresetFolderRows::DataSorter ("name", true).compareElements (&a, &b), 0);
    EXPECT_GT (PresetFolderRows::DataSorter ("name", false).compareElements (&a, &b), 0);
    // Neither element has this attribute, so nothing puts one before the other, and the result may
    // not be negative.
    EXPECT_GT (PresetFolderRows::DataSorter ("missing", true).compareElements (&a, &b), -1);
    EXPECT_EQ (PresetFolderRows::getAttributeNameForColumnId (3), "");
    EXPECT_EQ (PresetFolderRows::builtInCategoryNames().size(), 22);
}

//==============================================================================
TEST (CopyNaming, NeverOverwritesAndCountsAnyEntryAsTaken)
{
    TemporaryFolder source, target;
    const auto bass = source.writeBytes ("Bass.syx", 756, 0x01);
    const auto lead3 = source.writeBytes ("Lead copy 3.syx", 756, 0x02);
    const auto upper = source.writeBytes ("BASS COPY 3.syx", 756, 0x03);
    // The files already in the target are filled with 0x7f and the sources with 1, 2 and 3, so the
    // first byte of a file tells afterwards whether a copy overwrote it.
    target.writeBytes ("Bass.syx", 756, 0x7f);
    target.writeBytes ("Lead copy 3.syx", 756, 0x7f);
    target.writeBytes ("BASS COPY 3.syx", 756, 0x7f);

    struct Case { juce::File source; const char* firstName; const char* created; };
    // These run in order against one target folder, so each row depends on the copies made before
    // it: the second "Bass.syx" gets number 2 because the first took 1. A name that already ends
    // in "copy 3", in either case, loses that ending before counting starts at 1, which avoids
    // "Lead copy 3 copy 1.syx". A free name is used as it is.
    const Case cases[] = {
        { bass,  "Bass.syx",        "Bass copy 1.syx" },
        { bass,  "Bass.syx",        "Bass copy 2.syx" },
        { lead3, "Lead copy 3.syx", "Lead copy 1.syx" },
        { upper, "BASS COPY 3.syx", "BASS copy 1.syx" },
        { bass,  "Fresh.syx",       "Fresh.syx" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (CopyNaming::copyInto (c.source, target.getFolder(), c.firstName).getFileName(), c.created) << c.firstName;

    juce::MemoryBlock kept;
    (target / "Bass.syx").loadFileAsData (kept);
    EXPECT_EQ ((juce::uint8) kept[0], 0x7f);

    // A folder with the wanted name blocks it just as a file would, so the copy moves on to number
    // 1.
    TemporaryFolder withFolder;
    (withFolder / "Bass.syx").createDirectory();
    EXPECT_EQ (CopyNaming::copyInto (bass, withFolder.getFolder(), "Bass.syx").getFileName(), "Bass copy 1.syx");
    // A source that is gone and a target folder that does not exist both give an empty File, which
    // is how a caller learns that nothing was copied.
    EXPECT_EQ (CopyNaming::copyInto (source / "gone.syx", withFolder.getFolder(), "gone.syx"), juce::File());
    EXPECT_EQ (CopyNaming::copyInto (bass, withFolder / "missing", "Bass.syx"), juce::File());
}

//==============================================================================
class DragDescriptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        (library / "My Folder").createDirectory();
        plain = PresetFiles::write (library.getFolder(), "Bass.syx", "Bass");
        spaced = PresetFiles::write (library / "My Folder", "Warm Pad.syx", "Warm Pad");
        outside = PresetFiles::write (elsewhere.getFolder(), "Stray.syx", "Stray");
    }

    // library plays the root that dragged presets must lie in. elsewhere holds a real preset
    // outside it, so that a refusal of that file is due to its place and not to its absence.
    TemporaryFolder library, elsewhere;
    juce::File spaced, plain, outside;
};

TEST_F (DragDescriptions, RoundTripsPresetsWithQuotesInTheirPathsOneTokenEach)
{
    (library / "The \"Best\" Pads").createDirectory();
    // Quotes appear in a file name, in a folder name and doubled at both ends of a name. The
    // ordinary paths in between show that a quoted neighbour does not swallow or split them.
    const juce::Array<juce::File> presets {
        PresetFiles::write (library.getFolder(), "Say \"hi\".syx", "Say hi"),
        plain,
        PresetFiles::write (library / "The \"Best\" Pads", "Pad.syx", "Pad"),
        PresetFiles::write (library.getFolder(), "\"\"Twice\"\".syx", "Twice"),
        spaced,
    };

    const auto description = DragDescription::forPresets (presets);
    // A quote in a path that was taken for the end of its token would split the path and change
    // this count. The last check compares the files themselves, in order.
    EXPECT_EQ (DragDescription::tokens (description).size(), presets.size()) << description;
    EXPECT_EQ (DragDescription::sourceOf (description), DragDescription::Source::presetTable);
    EXPECT_EQ (DragDescription::presetFiles (description, library.getFolder()), presets) << description;
}

TEST_F (DragDescriptions, RoundTripsPresetsWithBlanksInTheirPaths)
{
    const auto description = DragDescription::forPresets ({ spaced, plain });
    // The exact text matters: the prefix and the path stand together inside one pair of quotes,
    // and one blank separates the tokens. Without the quotes the blanks in "My Folder/Warm
    // Pad.syx" would break the path apart.
    EXPECT_EQ (description, "\"PresetsDisplay:" + spaced.getFullPathName() + "\" \"PresetsDisplay:" + plain.getFullPathName() + "\"");
    EXPECT_EQ (DragDescription::sourceOf (description), DragDescription::Source::presetTable);
    EXPECT_EQ (DragDescription::presetFiles (description, library.getFolder()), juce::Array<juce::File> ({ spaced, plain }));
    // The prefix is recognised in any case, so lower-casing it must not lose a preset.
    EXPECT_EQ (DragDescription::presetFiles (description.replace ("PresetsDisplay:", "presetsdisplay:"), library.getFolder()).size(), 2);
}

TEST_F (DragDescriptions, RoundTripsBankRows)
{
    const auto description = DragDescription::forBankRows ({ 3, 4, 255 });
    EXPECT_EQ (description, "HardwareBank3 HardwareBank4 HardwareBank255");
    EXPECT_EQ (DragDescription::sourceOf (description), DragDescription::Source::hardwareBank);
    EXPECT_EQ (DragDescription::sourceOf ("  hardwarebank7"), DragDescription::Source::hardwareBank);
    // The second argument is the number of rows, so with 256 the highest row accepted is 255.
    EXPECT_EQ (DragDescription::bankRows (description, 256), juce::Array<int> ({ 3, 4, 255 }));
}

TEST_F (DragDescriptions, HostileTokensAreLeftOut)
{
    // Only 12 and 0 survive. The others have a minus sign, a number past the last row, a letter
    // after the number, no number, or no prefix. The order of the text is kept, so 12 stays ahead
    // of 0.
    EXPECT_EQ (DragDescription::bankRows ("HardwareBank-1 HardwareBank999 HardwareBank3x HardwareBank HardwareBank12 7 HardwareBank0", 256),
               juce::Array<int> ({ 12, 0 }));
    // The limit itself is already out of range: 200 rows end at row 199.
    EXPECT_EQ (DragDescription::bankRows ("HardwareBank200", 200), juce::Array<int>());
    // The number is too large for an int, and must be left out rather than wrap round to some row
    // that exists.
    EXPECT_EQ (DragDescription::bankRows ("HardwareBank99999999999", 256), juce::Array<int>());

    const auto quoted = [] (const juce::String& inner) { return "\"PresetsDisplay:" + inner + "\""; };
    const juce::String hostile[] = {
        quoted (outside.getFullPathName()),                                       // outside the library
        quoted (library.getFolder().getFullPathName() + "/../" + elsewhere.getFolder().getFileName() + "/Stray.syx"),
        quoted (library.getFolder().getFullPathName() + "/Missing.syx"),
        quoted ("relative/Bass.syx"),
        "PresetsDisplay:" + plain.getFullPathName(),                               // unquoted
        "\"PresetsDisplay:" + library.getFolder().getFullPathName() + "/Ba\"ss.syx\"",  // inner quote
    };

    for (const auto& token : hostile)
    {
        EXPECT_TRUE (DragDescription::presetFiles (token, library.getFolder()).isEmpty()) << token;
        // A refused token costs only itself: the good preset in front of it must still come
        // through.
        EXPECT_TRUE (DragDescription::presetFiles (quoted (plain.getFullPathName()) + " " + token, library.getFolder())
                         == juce::Array<juce::File> ({ plain })) << token;
    }

    EXPECT_EQ (DragDescription::sourceOf ("file:///x.syx"), DragDescription::Source::other);
}

//==============================================================================
namespace
{
    /** A bank whose every byte tells where it came from: record n's packed bytes hold n % 128
        and its reserved bytes 0x55, the header marker bytes. */
    juce::MemoryBlock markedBank()
    {
        juce::MemoryBlock bank ((size_t) BankDump::size, true);
        auto* bytes = static_cast<juce::uint8*> (bank.getData());
        // 23 bytes, the length of a bank header. The 0x33 and 0x44 in it, like the 0x55 of the
        // reserved bytes, differ from the 0 and 127 held by the slots checked later, so a byte
        // copied from the wrong place stands out.
        const juce::uint8 header[] = { 0xF0, 0x04, 0x0C, 0x01, 0x33, 0x00, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44,
                                       0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44 };
        std::copy (std::begin (header), std::end (header), bytes);

        for (int slot = 0; slot < BankDump::numSlots; ++slot)
        {
            // Records follow the header without gaps, 796 bytes each: 732 packed and 64 reserved.
            // Slot 1 starts at 23 + 796 = 819, and slot 255 at 203003, which leaves just one byte
            // after it for the closing F7.
            auto* record = bytes + BankDump::headerSize + slot * BankDump::recordSize;
            // The remainder keeps the value below 0x80, as a MIDI data byte must be. It also means
            // that slots 128 apart, such as 0 and 128, look the same.
            std::fill (record, record + BankDump::packedSize, (juce::uint8) (slot % 128));
            std::fill (record + BankDump::packedSize, record + BankDump::recordSize, (juce::uint8) 0x55);
        }

        bytes[BankDump::size - 1] = 0xF7;
        return bank;
    }

    // Widens the bytes to int, so that they compare with plain number lists and a failure prints
    // numbers instead of characters. The range is not checked: from + count must not exceed the
    // block's size.
    std::vector<int> bytesOf (const juce::MemoryBlock& block, int from, int count)
    {
        const auto* bytes = static_cast<const juce::uint8*> (block.getData());
        return std::vector<int> (bytes + from, bytes + from + count);
    }
}

TEST (BankDumps, SplitsIntoSlotFilesWithoutLeakingHeaderOrReservedBytes)
{
    const auto bank = markedBank();
    ASSERT_TRUE (BankDump::isValid (bank));
    const auto dumps = BankDump::split (bank);
    ASSERT_EQ (dumps.size(), 256u);
    const std::vector<int> slotHeader { 0xF0, 0x04, 0x0C, 0x04, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x60, 0, 0, 0, 0, 0, 0, 0, 0x01 };

    // The two ends of the bank and the two sides of the step from 127 to 128, where a slot number
    // no longer fits in seven bits. Their data bytes are 0, 127, 0 and 127.
    for (int slot : { 0, 127, 128, 255 })
    {
        const auto& dump = dumps[(size_t) slot];
        ASSERT_EQ (dump.getSize(), 756u) << slot;
        EXPECT_EQ (bytesOf (dump, 0, 23), slotHeader) << slot;
        // 23 header bytes and 732 packed bytes bring the dump to index 755, where the F7 stands.
        // The 64 reserved bytes of the record have no place in it.
        EXPECT_EQ (bytesOf (dump, 23, 732), std::vector<int> (732, slot % 128)) << slot;
        EXPECT_EQ ((juce::uint8) dump[755], 0xF7) << slot;
    }

    // Slot 1 would take bytes 819 to 1550, which run past the end of a 1000-byte block. The dump
    // must still have its full length, with zeros for its data.
    EXPECT_EQ (BankDump::slotDump (juce::MemoryBlock (1000, true), 1).getSize(), 756u);
    EXPECT_EQ (bytesOf (BankDump::slotDump (juce::MemoryBlock (1000, true), 1), 23, 4), std::vector<int> (4, 0));
}

TEST (BankDumps, BuildsFromSlotFilesWhateverTheirHeadersAndRefusesAMissingSlot)
{
    TemporaryFolder folder;
    const auto dumps = BankDump::split (markedBank());

    for (int slot = 0; slot < BankDump::numSlots; ++slot)
    {
        auto dump = dumps[(size_t) slot];
        // Even the opening F0 is overwritten, so the build can succeed only by taking the packed
        // bytes and writing a header of its own.
        std::fill_n (static_cast<juce::uint8*> (dump.getData()), 23, (juce::uint8) 0x7A);   // junk header
        (folder / BankDump::slotFileName (slot)).replaceWithData (dump.getData(), dump.getSize());
    }

    const auto built = BankDump::build (folder.getFolder()).bank;
    ASSERT_TRUE (built.has_value());
    ASSERT_TRUE (BankDump::isValid (*built));
    EXPECT_EQ (bytesOf (*built, 0, 23), (std::vector<int> { 0xF0, 0x04, 0x0C, 0x01, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x60, 0, 0, 0, 0, 0, 0, 0, 0x01 }));

    for (int slot : { 0, 127, 128, 255 })
    {
        // Where the slot's record starts in the finished bank. Slot files carry no reserved bytes,
        // so the 64 after the packed data must come out as zeros and not as the 0x55 of the marked
        // bank.
        const auto record = 23 + 796 * slot;
        EXPECT_EQ (bytesOf (*built, record, 732), std::vector<int> (732, slot % 128)) << slot;
        EXPECT_EQ (bytesOf (*built, record + 732, 64), std::vector<int> (64, 0)) << slot;
    }

    (folder / "128.syx").deleteFile();
    EXPECT_FALSE (BankDump::build (folder.getFolder()).bank.has_value());
    // Besides returning no bank, the result names the slot that stopped it, so the user can be
    // told which file to look at. A file one byte too long, written below, counts the same as a
    // missing one.
    EXPECT_EQ (BankDump::build (folder.getFolder()).unusableSlot, 128);
    folder.writeBytes ("128.syx", 757);
    EXPECT_FALSE (BankDump::build (folder.getFolder()).bank.has_value());
    EXPECT_EQ (BankDump::build (folder.getFolder()).unusableSlot, 128);
}

TEST (BankDumps, ABankFileIsValidOnlyWhenWholeAndFramed)
{
    struct Case { const char* what; std::function<void (juce::MemoryBlock&)> change; bool valid; };
    // The two wrong sizes keep a proper ending, so that only the length is at fault: the shortened
    // bank gets a new F7 as its last byte, and the lengthened one has its old F7 cleared before
    // another is appended. The remaining changes touch a single byte and leave the size alone.
    const Case cases[] = {
        { "intact",          [] (juce::MemoryBlock&) {},                                 true },
        { "one byte short",  [] (juce::MemoryBlock& b) { b.setSize (b.getSize() - 1); b[b.getSize() - 1] = (char) 0xF7; }, false },
        { "one byte long",   [] (juce::MemoryBlock& b) { b[b.getSize() - 1] = 0; b.append ("\xF7", 1); }, false },
        { "not F0",          [] (juce::MemoryBlock& b) { b[0] = 0x00; },                false },
        { "other maker",     [] (juce::MemoryBlock& b) { b[1] = 0x05; },                false },
        { "other device",    [] (juce::MemoryBlock& b) { b[2] = 0x0D; },                false },
        { "a preset dump",   [] (juce::MemoryBlock& b) { b[3] = 0x04; },                false },
        { "no F7",           [] (juce::MemoryBlock& b) { b[BankDump::size - 1] = 0x00; }, false },
        { "8-bit data",      [] (juce::MemoryBlock& b) { b[1000] = (char) 0x80; },      false },
        { "early F7",        [] (juce::MemoryBlock& b) { b[1000] = (char) 0xF7; },      false },
    };

    for (const auto& c : cases)
    {
        // A fresh bank for each case, so that one change cannot hide behind another.
        auto bank = markedBank();
        c.change (bank);
        EXPECT_EQ (BankDump::isValid (bank), c.valid) << c.what;
    }

    EXPECT_FALSE (BankDump::isValid ({}));
}

TEST (BankDumps, StoreMessageAddressesTheSlot)
{
    const auto dump = BankDump::split (markedBank())[9];
    struct Case { int slot, high, low; };

    // high is the slot divided by 128 and low the remainder, because a data byte holds only seven
    // bits. Slot 200 gives 1 and 72, which is 0x48.
    for (const auto& c : { Case { 0, 0, 0 }, Case { 3, 0, 3 }, Case { 127, 0, 127 }, Case { 128, 1, 0 }, Case { 200, 1, 0x48 }, Case { 255, 1, 127 } })
    {
        const auto message = BankDump::storeMessage (c.slot, dump);
        ASSERT_EQ (message.getSize(), 756u) << c.slot;
        EXPECT_EQ (bytesOf (message, 0, 23), (std::vector<int> { 0xF0, 0x04, 0x0C, 0x05, 0x01, c.high, c.low, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01 })) << c.slot;
        // 733 bytes are the packed data and the closing F7. Only the header is replaced, so the
        // sound itself goes out unchanged.
        EXPECT_EQ (bytesOf (message, 23, 733), bytesOf (dump, 23, 733)) << c.slot;
    }

    // A slot outside 0 to 255, or a dump too short to hold even a header, gives an empty block, so
    // no message with a wrong address or missing data can result.
    EXPECT_EQ (BankDump::storeMessage (256, dump).getSize(), 0u);
    EXPECT_EQ (BankDump::storeMessage (-1, dump).getSize(), 0u);
    EXPECT_EQ (BankDump::storeMessage (3, juce::MemoryBlock (22, true)).getSize(), 0u);

    const auto edit = BankDump::editBufferMessage (dump);
    // Same header as a slot file from split except for the fifth byte, which is 0x05 here and 0x08
    // there. It carries no slot number.
    EXPECT_EQ (bytesOf (edit, 0, 23), (std::vector<int> { 0xF0, 0x04, 0x0C, 0x04, 0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x60, 0, 0, 0, 0, 0, 0, 0, 0x01 }));
    EXPECT_EQ (BankDump::slotFileName (7), "007.syx");
    EXPECT_EQ (BankDump::slotFileName (255), "255.syx");
}

//==============================================================================
TEST (ModifiedRowsSetting, RoundTripsAndReadsTheValuesAsStored)
{
    ModifiedRows::Flags flags {};
    flags[0] = flags[130] = flags[255] = true;
    const auto text = ModifiedRows::toText (flags);
    // The attributes are named by bare slot numbers, which XML's naming rules do not allow, so a
    // strict parser would refuse this text. Any change to how it is written or read must keep such
    // names working.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><modifiedRows 0=\"1\" 1=\"0\""));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_EQ (ModifiedRows::fromText (text), flags);

    // Slots 0 to 4 hold the spellings that count as set, blanks in front included. Slots 5 to 9
    // hold values that do not, among them an empty one and " x1", where the 1 is not the first
    // character.
    const auto read = ModifiedRows::fromText ("<?xml version=\"1.0\"?><modifiedRows 0=\"  1\" 1=\"true\" 2=\"T\" 3=\"yes\" 4=\"Y\" "
                                              "5=\"0\" 6=\"false\" 7=\"\" 8=\"no\" 9=\" x1\"/>");
    for (int slot = 0; slot < 10; ++slot)
        EXPECT_EQ (read[(size_t) slot], slot < 5) << slot;
    // A slot the text does not mention is not modified.
    EXPECT_FALSE (read[10]);

    // Text that cannot be read, or whose outer tag has another name, yields flags that are all
    // clear instead of a partial result.
    for (const char* broken : { "", "<modifiedRows 0=\"1\"", "<other 0=\"1\"/>", "garbage", "<modifiedRows 0=1/>" })
        EXPECT_EQ (ModifiedRows::fromText (broken), ModifiedRows::Flags {}) << broken;

    // withRow takes the stored text and gives back new text with one slot changed: 7 is now set,
    // 130 keeps its earlier mark and 8 stays clear.
    const auto changed = ModifiedRows::fromText (ModifiedRows::withRow (text, 7, true));
    EXPECT_TRUE (changed[7] && changed[130] && ! changed[8]);
    EXPECT_FALSE (ModifiedRows::fromText (ModifiedRows::withRow (text, 130, false))[130]);
    // Text that cannot be read counts as no marks at all, and the new one is still recorded, so a
    // damaged setting mends itself at the next change.
    EXPECT_TRUE (ModifiedRows::fromText (ModifiedRows::withRow ("broken", 3, true))[3]);
}

//==============================================================================
TEST (CategoryNames, ReadsTheDefaultFileByPositionAndAcceptsHandEdits)
{
    TemporaryFolder folder;
    const auto file = folder / "PresetCategories.xml";
    EXPECT_TRUE (PresetCategories::read (file).isEmpty());

    int size = 0;
    const auto* defaultFile = BinaryData::getNamedResource ("PresetCategories_xml", size);
    ASSERT_NE (defaultFile, nullptr);
    EXPECT_EQ (size, 729);
    file.replaceWithData (defaultFile, (size_t) size);

    const auto names = PresetCategories::read (file);
    // The default file has 32 entries, ten more than the built-in names. The loop below holds the
    // first 22 of both to the same text, so a change to one needs the same change in the other.
    ASSERT_EQ (names.size(), 32);
    EXPECT_EQ (PresetCategories::nameOf (names, 5), "BASS");
    // A number past the end of the list gives an empty name and not an error.
    EXPECT_EQ (PresetCategories::nameOf (names, 40), "");

    for (int category = 0; category < 22; ++category)
        EXPECT_EQ (names[category], PresetFolderRows::builtInCategoryNames()[category]) << category;

    SysexReader stored30;
    stored30.setPresetCategory (30);
    EXPECT_EQ (PresetCategories::nameOf (names, stored30.getPresetCategory()), "MISC");

    file.replaceWithText (file.loadFileAsString().replace ("Name=\"BASS\"", "Name=\"LOW END\""));
    EXPECT_EQ (PresetCategories::nameOf (PresetCategories::read (file), 5), "LOW END");

    // Names go by an element's position, not its tag. The first element has no Name and still
    // takes place 0 with an empty text, otherwise "B" would move down to category 0.
    file.replaceWithText ("<CATEGORY><x/><y Name=\"B\"/></CATEGORY>");
    EXPECT_EQ (PresetCategories::read (file), juce::StringArray ({ "", "B" }));

    // The outer tag is never closed. The whole file is refused then, rather than giving the one
    // name that could be made out.
    file.replaceWithText ("<CATEGORY><1 Name=\"A\"/>");
    EXPECT_TRUE (PresetCategories::read (file).isEmpty());
}

TEST (CategoryNames, TheTopBarReadsTheFileAgainOnlyAfterItsTimeOrSizeChanged)
{
    TemporaryFolder folder;
    const auto file = folder / "PresetCategories.xml";
    // Built while the file does not exist yet. The file is looked at again in get, so a file that
    // turns up later is noticed without a new object.
    PresetCategoryNames cached (file);
    EXPECT_TRUE (cached.get().isEmpty());

    PresetFiles::writeCategories (file, { "AAAA", "BBBB" });
    EXPECT_EQ (cached.get(), juce::StringArray ({ "AAAA", "BBBB" })) << "a file that appears is read";

    // Same size and time: the names read before stand, so the file was not read again.
    const auto time = file.getLastModificationTime();
    // The new names are as long as the old, so the size stays the same, and the next line puts the
    // old time back. With both unchanged the cache cannot tell that the content differs, which is
    // the price of not reading the file again.
    PresetFiles::writeCategories (file, { "CCCC", "DDDD" });
    file.setLastModificationTime (time);
    EXPECT_EQ (cached.get(), juce::StringArray ({ "AAAA", "BBBB" }));

    // Two full seconds, so that the change shows even where file times are kept only to the
    // second.
    file.setLastModificationTime (time + juce::RelativeTime::seconds (2));
    EXPECT_EQ (cached.get(), juce::StringArray ({ "CCCC", "DDDD" })) << "a new time";

    // One letter more changes the size, and the time is set back to the value seen last, which
    // leaves size as the only difference.
    PresetFiles::writeCategories (file, { "EEEEE", "DDDD" });
    file.setLastModificationTime (time + juce::RelativeTime::seconds (2));
    EXPECT_EQ (cached.get(), juce::StringArray ({ "EEEEE", "DDDD" })) << "a new size";

    file.deleteFile();
    EXPECT_TRUE (cached.get().isEmpty()) << "a file that went";
}

// A file the reader refused left every category name empty without a word.
TEST (CategoryNames, AFileTheReaderRefusesIsToldOnceShowsTheDefaultNamesAndIsLeftAsItIs)
{
    TemporaryFolder folder;
    const auto file = folder / "PresetCategories.xml";
    // The 20000 nested elements are all closed again, so the depth is what gets this text refused.
    const auto tooDeep = "<CATEGORY><1 Name=\"A\">" + juce::String::repeatedString ("<a>", 20000)
                       + juce::String::repeatedString ("</a>", 20000) + "</1></CATEGORY>";
    // The name alone is as long as the largest file accepted, so with its tags the file is over
    // the limit.
    const auto tooLarge = "<CATEGORY><1 Name=\"" + juce::String::repeatedString ("A", (int) PresetCategories::maximumSize) + "\"/></CATEGORY>";

    for (const auto& refused : { tooDeep, tooLarge })
    {
        ASSERT_TRUE (file.replaceWithText (refused));
        PresetCategoryNames cached (file);
        int told = 0;
        cached.onUnreadable = [&] (const juce::File& unreadable) { ++told; EXPECT_EQ (unreadable, file); };

        // For a refused file the default names step in, all 32 of them. A missing file is treated
        // differently and gives an empty list, as the end of this test shows.
        ASSERT_EQ (cached.get().size(), 32);
        EXPECT_EQ (PresetCategories::nameOf (cached.get(), 5), "BASS");
        // The new time makes the cache try the file again. It is refused again, but without a
        // second call to onUnreadable.
        file.setLastModificationTime (file.getLastModificationTime() + juce::RelativeTime::seconds (2));
        EXPECT_EQ (PresetCategories::nameOf (cached.get(), 5), "BASS");
        EXPECT_EQ (told, 1) << "told once, however often the top bar refreshes";
        EXPECT_EQ (file.loadFileAsString(), refused) << "the user's file is left as it is";

        // A successful read in between ends the earlier refusal, so the next one is reported anew
        // and the count goes to 2.
        PresetFiles::writeCategories (file, { "AAAA" });
        EXPECT_EQ (cached.get(), juce::StringArray ({ "AAAA" }));
        ASSERT_TRUE (file.replaceWithText (refused));
        file.setLastModificationTime (file.getLastModificationTime() + juce::RelativeTime::seconds (4));
        EXPECT_EQ (PresetCategories::nameOf (cached.get(), 5), "BASS");
        EXPECT_EQ (told, 2) << "refused again after a file that was read";
    }

    file.deleteFile();
    PresetCategoryNames missing (file);
    // Fails the test if it is ever called: a file that is not there is an ordinary state and must
    // pass without a report.
    missing.onUnreadable = [] (const juce::File&) { ADD_FAILURE() << "a missing file is not refused"; };
    EXPECT_TRUE (missing.get().isEmpty());
}
