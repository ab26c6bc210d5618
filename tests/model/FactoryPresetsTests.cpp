#include <gtest/gtest.h>
#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include "AtomicFile.h"
#include "EditorEar.h"
#include "FactoryContent.h"
#include "FailingRenameCalls.h"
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

    void startWithAnEmptyLibrary()
    {
        ASSERT_TRUE (RawEntries::remove (library().getFullPathName().toStdString()));
        ASSERT_TRUE (library().createDirectory());
    }

    /** What the user keeps in a factory folder that holds only files. */
    struct UsersFiles
    {
        const juce::File kept = factory().getChildFile ("Mine.syx");

        void write() const   { ASSERT_TRUE (factory().createDirectory() && kept.replaceWithText ("the user's")); }
        bool intact() const  { return kept.loadFileAsString() == "the user's"; }
    };

    /** A factory folder the user has not made yet, or one holding their files only. */
    struct Start { const char* what; bool usersFiles; };
    const Start starts[] = { { "no factory folder", false }, { "a factory folder holding the user's files", true } };

    /** Steps whose writer does `allowed` writes, then fails as a full disk does. */
    FactoryPresets::Steps failingAfter (int allowed)
    {
        FactoryPresets::Steps steps;
        steps.write = [left = std::make_shared<int> (allowed)] (const juce::File& target, const void* data, size_t size)
        {
            if ((*left)-- > 0)
                return FactoryPresets::writeWithoutWaiting (target, data, size);

            errno = ENOSPC;
            return false;
        };
        return steps;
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

// Loose files already in the factory folder (the one case in which it is unpacked into) stay,
// with their content.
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

// The unpack copied the factory folder's files, unpacked beside them, exchanged the folders and
// removed the old one: what the standalone saved or rewrote there meanwhile was lost, though
// its save was told as done.
TEST_F (ProcessorTest, WhatIsSavedIntoTheFactoryFolderDuringTheUnpackIsKept)
{
    const UsersFiles users;
    users.write();
    const auto savedMeanwhile = factory().getChildFile ("Saved meanwhile.syx");

    FactoryPresets::Steps steps;
    steps.write = [&, first = true] (const juce::File& target, const void* data, size_t size) mutable
    {
        if (std::exchange (first, false))
        {
            EXPECT_TRUE (AtomicFile::write (users.kept, juce::String ("rewritten meanwhile")));
            EXPECT_TRUE (AtomicFile::write (savedMeanwhile, juce::String ("saved meanwhile")));
        }

        return FactoryPresets::writeWithoutWaiting (target, data, size);
    };

    EXPECT_EQ (FactoryPresets::install (FactoryContent::presetArchive(), library(), steps), FactoryPresets::Outcome::unpacked);
    EXPECT_EQ (users.kept.loadFileAsString(), "rewritten meanwhile");
    EXPECT_EQ (savedMeanwhile.loadFileAsString(), "saved meanwhile");
    EXPECT_EQ (missingFromLibrary(), juce::StringArray());
    EXPECT_FALSE (staging().exists());
}

// A start killed at any step of the unpack, and a save into a factory sub-folder already in
// place before the next start: that start adds what is missing and touches nothing else.
TEST_F (ProcessorTest, AStartKilledAtAnyStepOfTheUnpackLeavesTheNextOneEveryFactoryPresetAndTheUsersFiles)
{
    using Step = FactoryPresets::Step;

    for (const auto& start : starts)
    {
        SCOPED_TRACE (start.what);
        const UsersFiles users;
        std::vector<Step> stepsOfAWholeUnpack;

        startWithAnEmptyLibrary();

        if (start.usersFiles)
            users.write();

        FactoryPresets::Steps recording;
        recording.goOn = [&] (Step step) { stepsOfAWholeUnpack.push_back (step); return true; };
        ASSERT_EQ (FactoryPresets::install (FactoryContent::presetArchive(), library(), recording), FactoryPresets::Outcome::unpacked);
        ASSERT_GT (stepsOfAWholeUnpack.size(), (size_t) archivedFiles().size());

        for (size_t killedAt = 0; killedAt < stepsOfAWholeUnpack.size(); ++killedAt)
        {
            // Of the file writes, a kill at the first and at the last stands for them all.
            const auto step = stepsOfAWholeUnpack[killedAt];
            const bool aMiddleWrite = step == Step::writeFile && killedAt > 0 && killedAt + 1 < stepsOfAWholeUnpack.size()
                                   && stepsOfAWholeUnpack[killedAt - 1] == Step::writeFile && stepsOfAWholeUnpack[killedAt + 1] == Step::writeFile;

            if (aMiddleWrite)
                continue;

            SCOPED_TRACE ("killed at step " + juce::String ((int) killedAt) + " (kind " + juce::String ((int) step) + ")");
            startWithAnEmptyLibrary();

            if (start.usersFiles)
                users.write();

            FactoryPresets::Steps killed;
            killed.goOn = [&, taken = (size_t) 0] (Step) mutable { return taken++ < killedAt; };
            FactoryPresets::install (FactoryContent::presetArchive(), library(), killed);

            juce::Array<juce::File> savedAfterTheKill;

            for (const auto& folder : factory().findChildFiles (juce::File::findDirectories, false, "*"))
            {
                savedAfterTheKill.add (folder.getChildFile ("Saved after the kill.syx"));
                ASSERT_TRUE (AtomicFile::write (savedAfterTheKill.getLast(), juce::String ("saved")));
            }

            EXPECT_NE (FactoryPresets::install (FactoryContent::presetArchive(), library()), FactoryPresets::Outcome::failed);
            EXPECT_EQ (missingFromLibrary(), juce::StringArray());
            EXPECT_FALSE (staging().exists());
            EXPECT_TRUE (! start.usersFiles || users.intact());

            for (const auto& saved : savedAfterTheKill)
                EXPECT_EQ (saved.loadFileAsString(), "saved") << saved.getFullPathName();

            EXPECT_EQ (FactoryPresets::install (FactoryContent::presetArchive(), library()), FactoryPresets::Outcome::nothingToDo);
        }
    }
}

// NFS, CIFS and many FUSE file systems answer EINVAL to the rename flags: every start then
// told "Factory presets missing" and unpacked none of them.
TEST_F (ProcessorTest, AFileSystemWithoutRenameFlagsGetsEveryFactoryPreset)
{
    for (const auto& start : starts)
    {
        SCOPED_TRACE (start.what);
        const UsersFiles users;
        startWithAnEmptyLibrary();

        if (start.usersFiles)
            users.write();

        FactoryPresets::Steps steps;
        steps.renames = FailingRenameCalls::withoutFlags();

        EXPECT_EQ (FactoryPresets::install (FactoryContent::presetArchive(), library(), steps), FactoryPresets::Outcome::unpacked);
        EXPECT_EQ (missingFromLibrary(), juce::StringArray());
        EXPECT_FALSE (staging().exists());
        EXPECT_TRUE (! start.usersFiles || users.intact());
    }
}

// What the user makes while the first start puts the factory presets in place (the factory
// folder, or one of its sub-folders under the factory's own name) is merged with: the unpack
// never replaces it and never fails on it.
TEST_F (ProcessorTest, AFolderTheUserMakesWhileTheUnpackPutsItInPlaceIsKeptAndMergedWith)
{
    using Step = FactoryPresets::Step;
    const auto subFolder = [] { return factory().getChildFile ("Factory Presets"); };
    struct Case { const char* what; bool factoryAtStart; std::function<juce::File()> made; bool holdsAPreset; };
    const Case cases[] = {
        { "the factory folder, with a preset",         false, factory,   true },
        { "the factory folder, empty",                 false, factory,   false },
        { "a factory sub-folder, with a preset",       true,  subFolder, true },
        { "a factory sub-folder, empty",               true,  subFolder, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const UsersFiles users;
        startWithAnEmptyLibrary();

        if (c.factoryAtStart)
            users.write();

        const auto made = c.made();
        ino_t madeInode = 0;
        FactoryPresets::Steps steps;
        steps.goOn = [&, first = true] (Step step) mutable
        {
            if (step == Step::moveIntoPlace && std::exchange (first, false))
            {
                EXPECT_TRUE (made.createDirectory());
                EXPECT_TRUE (! c.holdsAPreset || AtomicFile::write (made.getChildFile ("Made meanwhile.syx"), juce::String ("the user's")));
                struct stat info {};
                EXPECT_EQ (::stat (made.getFullPathName().toRawUTF8(), &info), 0);
                madeInode = info.st_ino;
            }

            return true;
        };

        EXPECT_EQ (FactoryPresets::install (FactoryContent::presetArchive(), library(), steps), FactoryPresets::Outcome::unpacked);
        struct stat info {};
        ASSERT_EQ (::stat (made.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_ino, madeInode) << "the user's folder is the one there";
        EXPECT_TRUE (! c.holdsAPreset || made.getChildFile ("Made meanwhile.syx").loadFileAsString() == "the user's");
        EXPECT_TRUE (! c.factoryAtStart || users.intact());
        EXPECT_FALSE (staging().exists());

        // Each of the factory's sub-folders is there, but one the user made keeps what it holds.
        juce::StringArray expectedMissing;

        for (const auto& path : archivedFiles())
            if (made != factory() && library().getChildFile (path).isAChildOf (made))
                expectedMissing.add (path);

        EXPECT_EQ (missingFromLibrary(), expectedMissing);
    }
}
