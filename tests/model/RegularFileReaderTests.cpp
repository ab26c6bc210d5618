#include <gtest/gtest.h>
#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>
#include "DataFolderSetup.h"
#include "OddFiles.h"
#include "PresetCategories.h"
#include "RegularFileReader.h"
#include "SequenceFile.h"
#include "TemporaryFolder.h"

using namespace std::chrono_literals;

TEST (RegularFileReader, ReadsARegularFileUpToItsCapAndNothingLarger)
{
    TemporaryFolder folder;
    const auto file = folder / "file";
    ASSERT_TRUE (file.replaceWithText ("0123456789"));

    const auto whole = RegularFileReader::read (file, 10);
    ASSERT_TRUE (whole.has_value());
    EXPECT_EQ (whole->toString(), "0123456789");
    EXPECT_FALSE (RegularFileReader::read (file, 9).has_value()) << "one byte over the cap";
    EXPECT_FALSE (RegularFileReader::read (folder / "missing", 10).has_value());
}

namespace
{
    /** As the listings read: the start of a file named within its folder. */
    bool readsStartByName (const juce::File& file)
    {
        const int descriptor = ::open (file.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

        if (descriptor < 0)
        {
            ADD_FAILURE() << "the folder would not open";
            return false;
        }

        char buffer[4] {};
        const bool read = RegularFileReader::readStart (descriptor, file.getFileName().toRawUTF8(), 0, buffer, 0);
        ::close (descriptor);
        return read;
    }
}

// A FIFO where a file is expected held the message thread until some writer came; a link to a
// device that never ends was read until memory ran out.
TEST (RegularFileReader, EveryReaderRefusesAFifoADeviceAndAFolderAtOnce)
{
    TemporaryFolder folder;
    struct Reader { const char* what; std::function<bool (const juce::File&)> readsSomething; };
    const Reader readers[] = {
        { "raw",           [] (const juce::File& f) { return RegularFileReader::read (f, 1 << 20).has_value(); } },
        { "sequence",      [] (const juce::File& f) { return SequenceFile::read (f).has_value(); } },
        { "categories",    [] (const juce::File& f) { return ! PresetCategories::read (f).isEmpty(); } },
        { "settings",      [] (const juce::File& f) { return DataFolderSetup::holdsTextTheXmlReaderCanWalk (f); } },
        { "start by name", readsStartByName },
    };

    for (const auto kind : { OddFiles::Kind::fifo, OddFiles::Kind::endlessDevice, OddFiles::Kind::folder })
        for (const auto& reader : readers)
        {
            const auto path = folder / "odd";
            ASSERT_TRUE (OddFiles::make (kind, path)) << OddFiles::nameOf (kind);
            const OddFiles::FifoReleaser releaser (path, 3s);

            EXPECT_FALSE (reader.readsSomething (path)) << reader.what << " read " << OddFiles::nameOf (kind);
            EXPECT_FALSE (releaser.wasNeeded()) << reader.what << " waited on " << OddFiles::nameOf (kind);
        }
}

// Listings read the start of thousands of files by name within their folder; a file not of
// the size wanted is refused, and so is anything else standing there (see above).
TEST (RegularFileReader, ReadsTheStartOfAFileOfTheSizeWantedAndRefusesAnythingElse)
{
    TemporaryFolder folder;
    ASSERT_TRUE ((folder / "ten").replaceWithText ("0123456789"));
    const int descriptor = ::open (folder.getFolder().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE (descriptor, 0);

    struct Case { const char* name; size_t expectedSize, wanted; const char* read; };
    const Case cases[] = {
        { "ten", 10, 4, "0123" },
        { "ten", 10, 10, "0123456789" },
        { "ten", 9, 4, nullptr },          // not the size of the files listed
        { "ten", 11, 4, nullptr },
        { "ten", 4, 10, nullptr },         // more than the file may hold
        { "missing", 10, 4, nullptr },
    };

    for (const auto& c : cases)
    {
        char buffer[16] {};
        const bool read = RegularFileReader::readStart (descriptor, c.name, c.expectedSize, buffer, c.wanted);
        EXPECT_EQ (read, c.read != nullptr) << c.name << " " << c.expectedSize << " " << c.wanted;

        if (read && c.read != nullptr)
        {
            EXPECT_EQ (std::string (buffer, c.wanted), c.read);
        }
    }


    ::close (descriptor);
}
