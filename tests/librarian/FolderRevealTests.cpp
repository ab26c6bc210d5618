/*
 * Runs FolderReveal::show with a script named xdg-open on the search path, then compares what that
 * script recorded with the folder's path. The script writes its record in its own time, so the
 * test polls for the text instead of reading it as soon as show returns.
 */
#include <gtest/gtest.h>
#include "FolderReveal.h"
#include "TemporaryFolder.h"
#include <sys/stat.h>

namespace
{
    bool waitForFile (const juce::File& file)
    {
        const auto end = juce::Time::getMillisecondCounter() + 10000;

        while (juce::Time::getMillisecondCounter() < end)
        {
            // The script's output ends in a newline, so seeing one last means the whole record is
            // there. Existence alone is not enough: the shell creates the file before printf fills
            // it.
            if (file.existsAsFile() && file.loadFileAsString().endsWithChar ('\n'))
                return true;

            juce::Thread::sleep (5);
        }

        return false;
    }
}

TEST (FolderReveal, OpensTheFolderWithItsPathAsOneArgumentThatNoShellReads)
{
    TemporaryFolder work ("qln52-work-");
    const auto record = work / "opened.txt";
    TemporaryFolder bin ("qln52-bin-", "PATH");

    // The opener on the search path writes down how many arguments it got and the first one.
    const auto opener = bin / "xdg-open";
    opener.replaceWithText ("#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > '" + record.getFullPathName() + "'\n", false, false, "\n");
    ::chmod (opener.getFullPathName().toRawUTF8(), S_IRWXU);

    const auto hostile = work / "$(touch pwned) `touch pwned2` \"; touch pwned3; \"";
    ASSERT_TRUE (hostile.createDirectory());
    ASSERT_TRUE (FolderReveal::show (hostile));
    ASSERT_TRUE (waitForFile (record));
    EXPECT_EQ (record.loadFileAsString(), "1\n" + hostile.getFullPathName() + "\n");

    for (const auto* planted : { "pwned", "pwned2", "pwned3" })
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile (planted).exists()) << planted;

    EXPECT_FALSE (FolderReveal::show (work / "missing")) << "no folder to show";
}
