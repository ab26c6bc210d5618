/*
 * Runs the trash-or-delete job on real temporary files and checks both the disk and the questions
 * asked. Each test sets an answer, then starts the job and pumps messages until its callback sets
 * the finished flag. The responder records every request, so a test can also prove that nothing
 * was asked. One test swaps in a fake trash step to reach the permanent delete.
 */
#include <gtest/gtest.h>
#include "Dialogs.h"
#include "MessagePump.h"
#include "TemporaryFolder.h"
#include "TrashOrDelete.h"

namespace
{
    /** Files in a work folder, a trash in a private data home, and a responder that answers
        the questions with a chosen Yes or No and keeps what was asked. */
    struct TrashOrDeleteTest : ::testing::Test
    {
        TemporaryFolder dataHome { "qln52-data-", "XDG_DATA_HOME" };
        TemporaryFolder work { "qln52-work-" };
        juce::Component page;
        FileJobRunner jobs { page };
        std::vector<Dialogs::Request> asked;
        bool finished = false;

        void answer (bool yes)
        {
            Dialogs::setResponder ([this, yes] (const Dialogs::Request& request)
            {
                asked.push_back (request);
                return Dialogs::Answer { yes, {}, {} };
            });
        }

        // The responder captures this fixture, so it must be gone before the fixture is destroyed.
        void TearDown() override   { Dialogs::setResponder ({}); }

        void runAndWait (const juce::Array<juce::File>& items, TrashOrDelete::MoveToTrash moveToTrash = DesktopTrash::moveToTrash)
        {
            TrashOrDelete::run (jobs, items, [this] { finished = true; }, std::move (moveToTrash));

            // Gives up after 500 rounds of 10 ms, so a callback that never comes fails the test
            // instead of hanging it.
            for (int waited = 0; ! finished && waited < 5000; waited += 10)
                pumpMessagesFor (10);

            ASSERT_TRUE (finished);
        }

        /** Pretends the named item lies on another file system; trashes the rest for real. */
        static TrashOrDelete::MoveToTrash untrashable (const juce::String& name)
        {
            // The name is captured by value because the returned function outlives the parameter.
            return [name] (const juce::File& item)
            {
                return item.getFileName() == name ? DesktopTrash::Result::otherFileSystem : DesktopTrash::moveToTrash (item);
            };
        }
    };
}

TEST_F (TrashOrDeleteTest, TrashableItemsGoToTheTrashWithoutAQuestion)
{
    answer (true);
    const auto bass = work.writeBytes ("Bass.syx", 756), folder = work.writeBytes ("Leads/Lead.syx", 756).getParentDirectory();

    runAndWait ({ bass, folder });

    EXPECT_TRUE (asked.empty());
    EXPECT_FALSE (bass.exists());
    EXPECT_FALSE (folder.exists());
    EXPECT_TRUE ((dataHome / "Trash/files/Bass.syx").existsAsFile());
    EXPECT_TRUE ((dataHome / "Trash/info/Leads.trashinfo").existsAsFile());
}

TEST_F (TrashOrDeleteTest, AnUntrashableItemIsDeletedOnlyAfterAYesToAQuestionThatDefaultsToNo)
{
    for (const bool yes : { false, true })
    {
        asked.clear();
        // Left true from the first pass, this would end the wait at once, before the second job is
        // done.
        finished = false;
        answer (yes);
        const auto pad = work.writeBytes ("Pads/Pad.syx", 756).getParentDirectory(), bass = work.writeBytes ("Bass.syx", 756);

        runAndWait ({ pad, bass }, untrashable ("Pads"));

        ASSERT_EQ (asked.size(), 1u) << "no error box either way";
        EXPECT_EQ (asked[0].kind, Dialogs::Kind::yesNo);
        EXPECT_TRUE (asked[0].noByDefault);
        EXPECT_EQ (asked[0].text, "Pads cannot be moved to the trash. Delete it permanently?");
        EXPECT_EQ (pad.isDirectory(), ! yes) << yes;
        EXPECT_FALSE (bass.exists()) << "the others are trashed anyway";
        // After a No the folder is still there, so it is cleared for the next pass.
        pad.deleteRecursively();
    }
}

TEST_F (TrashOrDeleteTest, WhatStaysIsNamedInOneErrorBox)
{
    answer (true);
    // Neither file is ever created, so trashing both fails, and the single request expected below
    // is the error box, not a question.
    const auto missing = work / "Gone.syx", alsoMissing = work / "Lost.syx";

    runAndWait ({ missing, alsoMissing });

    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0].kind, Dialogs::Kind::message);
    EXPECT_EQ (asked[0].title, "Error");
    EXPECT_TRUE (asked[0].text.contains ("Gone.syx\nLost.syx")) << asked[0].text;
}
