/*
 * Calls FolderReveal::show while a script named xdg-open stands first on PATH, so that what the
 * opener receives can be compared with the folder's path. The script leaves its arguments in a
 * file and the test waits for that file. RecordingOpener has to exist before show is called, and
 * its destructor puts PATH back.
 */
#include <gtest/gtest.h>
#include "FolderReveal.h"
#include "MessagePump.h"
#include "TemporaryFolder.h"
#include <cstdlib>
#include <sys/stat.h>

namespace
{
    /** Puts a stand-in opener first on PATH that writes the arguments it was given to a file. */
    class RecordingOpener
    {
    public:
        RecordingOpener()
        {
            const auto script = bin / "xdg-open";
            // One line is written per argument, so a path split at its spaces would come out as
            // several lines. The list gets its final name by a rename, because waitForArguments
            // reads the file as soon as it exists.
            script.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + record.getFullPathName() + ".part\"\n"
                                    "mv \"" + record.getFullPathName() + ".part\" \"" + record.getFullPathName() + "\"\n",
                                    false, false, "\n");
            ::chmod (script.getFullPathName().toRawUTF8(), 0700);
            previousPath = std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "";
            setenv ("PATH", (bin.getFolder().getFullPathName() + ":" + juce::String (previousPath)).toRawUTF8(), 1);
        }

        ~RecordingOpener()   { setenv ("PATH", previousPath.c_str(), 1); }

        juce::StringArray waitForArguments()
        {
            for (int waited = 0; waited < 10000 && ! record.existsAsFile(); waited += 10)
                juce::Thread::sleep (10);

            return juce::StringArray::fromLines (record.loadFileAsString().trimEnd());
        }

    private:
        TemporaryFolder bin { "qln52-bin-" };
        juce::File record = bin / "arguments.txt";
        std::string previousPath;
    };
}

TEST (FolderReveal, TheFolderReachesTheOpenerAsOneArgumentWhateverItsName)
{
    TemporaryFolder library { "qln52-library-" };
    // A shell that read this name as code would leave pwned files in the working directory.
    const auto folder = library / "Set \"$(touch pwned)\" `touch pwned2`; touch pwned3";
    ASSERT_TRUE (folder.createDirectory());
    RecordingOpener opener;

    ASSERT_TRUE (FolderReveal::show (folder));

    EXPECT_EQ (opener.waitForArguments(), juce::StringArray { folder.getFullPathName() });
    for (const auto* name : { "pwned", "pwned2", "pwned3" })
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile (name).exists()) << name;

    EXPECT_FALSE (FolderReveal::show (library / "missing"));
}
