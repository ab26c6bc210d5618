#include <gtest/gtest.h>
#include <functional>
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

// A FIFO where a file is expected held the message thread until some writer came; a link to a
// device that never ends was read until memory ran out.
TEST (RegularFileReader, EveryReaderRefusesAFifoADeviceAndAFolderAtOnce)
{
    TemporaryFolder folder;
    struct Reader { const char* what; std::function<bool (const juce::File&)> readsSomething; };
    const Reader readers[] = {
        { "raw",        [] (const juce::File& f) { return RegularFileReader::read (f, 1 << 20).has_value(); } },
        { "sequence",   [] (const juce::File& f) { return SequenceFile::read (f).has_value(); } },
        { "categories", [] (const juce::File& f) { return ! PresetCategories::read (f).isEmpty(); } },
        { "settings",   [] (const juce::File& f) { return DataFolderSetup::holdsTextTheXmlReaderCanWalk (f); } },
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
