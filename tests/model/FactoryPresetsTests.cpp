#include <gtest/gtest.h>
#include <cerrno>
#include "EditorEar.h"
#include "FactoryContent.h"
#include "FactoryPresets.h"
#include "ProcessorFixture.h"
#include "RawEntries.h"
#include "ReadOnlyFolder.h"

namespace
{
    juce::File library()   { return DataFolder::presetsLibrary(); }
    juce::File factory()   { return DataFolder::factoryPresets(); }
    juce::File staging()   { return FactoryPresets::stagingFolder (library()); }

    /** Every file the embedded archive holds, by its path in the library. */
    juce::StringArray archivedFiles()
    {
        const auto archive = FactoryContent::presetArchive();
        juce::MemoryInputStream stream (archive.data, archive.size, false);
        juce::ZipFile zip (stream);
        juce::StringArray files;

        for (int i = 0; i < zip.getNumEntries(); ++i)
            if (! zip.getEntry (i)->filename.endsWithChar ('/'))
                files.add (zip.getEntry (i)->filename);

        return files;
    }

    /** The archive's files that are missing from the library, or differ in size. */
    juce::StringArray missingFromLibrary()
    {
        juce::StringArray missing;

        for (const auto& path : archivedFiles())
            if (library().getChildFile (path).getSize() != 756)
                missing.add (path);

        return missing;
    }

    /** A writer that does `allowed` writes, then fails as a full disk does. */
    FactoryPresets::FileWriter failingAfter (int allowed)
    {
        return [left = std::make_shared<int> (allowed)] (const juce::File& target, const void* data, size_t size)
        {
            if ((*left)-- > 0)
                return FactoryPresets::writeWithoutWaiting (target, data, size);

            errno = ENOSPC;
            return false;
        };
    }
}

// A first start killed part-way through the unpack, or on a full disk, left some of the
// factory presets, and as their folders then held sub-folders, no later start added the rest.
TEST_F (ProcessorTest, AnUnpackCutShortLeavesNoFactoryPresetsAndTheNextOneAllOfThem)
{
    struct Case { const char* what; int writesBeforeFailing; };
    const Case cases[] = {
        { "a full disk from the first file", 0 },
        { "a start cut off part-way", 13 },
        { "a disk full one file before the end", archivedFiles().size() - 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (RawEntries::remove (library().getFullPathName().toStdString()));
        ASSERT_TRUE (library().createDirectory());

        EXPECT_EQ (FactoryPresets::install (FactoryContent::presetArchive(), library(), failingAfter (c.writesBeforeFailing)),
                   FactoryPresets::Outcome::failed);
        EXPECT_FALSE (factory().exists()) << "none of a failed unpack";
        EXPECT_FALSE (staging().exists());
        EXPECT_TRUE (FactoryPresets::needUnpacking (factory()));

        EXPECT_EQ (FactoryPresets::install (FactoryContent::presetArchive(), library()), FactoryPresets::Outcome::unpacked);
        EXPECT_EQ (missingFromLibrary(), juce::StringArray()) << "once there is space";
        EXPECT_FALSE (staging().exists());
        EXPECT_EQ (FactoryPresets::install (FactoryContent::presetArchive(), library()), FactoryPresets::Outcome::nothingToDo);
    }
}

// What a kill leaves: a staging folder half full, beside no factory folder; or, killed just
// after the swap, the factory folder in place and the one it replaced in the staging folder.
TEST_F (ProcessorTest, AStartAfterAKilledUnpackRemovesWhatItStagedAndUnpacksWhatIsMissing)
{
    const auto firstArchived = archivedFiles()[0];
    const auto halfStaged = staging().getChildFile (firstArchived);
    ASSERT_TRUE (halfStaged.getParentDirectory().createDirectory());
    ASSERT_TRUE (halfStaged.replaceWithText ("cut off"));

    build();

    EXPECT_EQ (missingFromLibrary(), juce::StringArray());
    EXPECT_FALSE (staging().exists());

    const auto replaced = staging().getChildFile ("Drel Virid/loose.syx");
    ASSERT_TRUE (replaced.getParentDirectory().createDirectory() && replaced.replaceWithText ("the folder swapped out"));
    const auto edited = library().getChildFile (firstArchived);
    ASSERT_TRUE (edited.replaceWithText ("edited by the user"));

    build();

    EXPECT_FALSE (staging().exists());
    EXPECT_EQ (edited.loadFileAsString(), "edited by the user") << "a factory folder in place is the user's";
}

// The unpack stages beside the factory folder and swaps it in: loose files already there
// (the one case in which the factory folder is unpacked into) stay, with their content.
TEST_F (ProcessorTest, AFactoryFolderHoldingOnlyFilesKeepsThemThroughTheUnpack)
{
    const auto loose = factory().getChildFile ("Mine.syx");
    ASSERT_TRUE (loose.getParentDirectory().createDirectory() && loose.replaceWithText ("the user's"));

    build();

    EXPECT_EQ (loose.loadFileAsString(), "the user's");
    EXPECT_EQ (missingFromLibrary(), juce::StringArray());
    EXPECT_FALSE (staging().exists());
}

// Nothing was told of an unpack that stopped early.
TEST_F (ProcessorTest, AnUnpackThatFailsIsToldOnceAndTriedAgainAtTheNextStart)
{
    ASSERT_TRUE (DataFolder::userPresets().createDirectory());

    {
        const ReadOnlyFolder locked (library());

        if (! locked.isLocked())
            GTEST_SKIP() << "this file system cannot make a folder read-only for this user";

        auto built = build();
        EditorEar ear;
        built.processor->setEditorListener (&ear);
        built.processor->setEditorListener (nullptr);
        built.processor->setEditorListener (&ear);

        ASSERT_EQ (ear.warnings.size(), 1);
        EXPECT_TRUE (ear.warnings[0].startsWith ("Quillatern 52 Editor : Factory presets missing: ")) << ear.warnings[0];
        EXPECT_FALSE (factory().exists());
        built.processor->setEditorListener (nullptr);
    }

    auto built = build();
    EditorEar ear;
    built.processor->setEditorListener (&ear);

    EXPECT_EQ (ear.warnings, juce::StringArray());
    EXPECT_EQ (missingFromLibrary(), juce::StringArray());
    built.processor->setEditorListener (nullptr);
}
