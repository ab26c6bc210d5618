#include <gtest/gtest.h>
#include "PresetFiles.h"
#include "PresetRename.h"
#include "TemporaryFolder.h"
#include <cstdlib>
#include <functional>
#include <random>
#include <thread>

namespace
{
    constexpr const char* folderVariable = "QLN52_RENAMED_PRESET_FOLDER";
    const juce::StringArray bothNames { "Pad", "Lead" };

    /** The presets a folder shows: every entry but the hidden ones (a killed write's leftover). */
    juce::StringArray shownEntries (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
            if (! entry.getFileName().startsWithChar ('.'))
                names.add (entry.getFileName());

        return names;
    }

    /** The one of the two names the preset stands under, or empty. */
    juce::String presentName (const juce::File& folder)
    {
        for (const auto& name : bothNames)
            if (folder.getChildFile (name + ".syx").existsAsFile())
                return name;

        return {};
    }

    juce::String otherName (const juce::String& name)   { return name == bothNames[0] ? bothNames[1] : bothNames[0]; }

    /** A child run of this test program that renames the preset back and forth until it is killed. */
    bool startRenamingChild (juce::ChildProcess& child, const juce::File& folder)
    {
        // A sharded run hands its shard to every process it starts: the child runs its one test whole.
        return child.start (juce::StringArray {
            "env", "-u", "GTEST_TOTAL_SHARDS", "-u", "GTEST_SHARD_INDEX", "-u", "GTEST_SHARD_STATUS_FILE",
            juce::String (folderVariable) + "=" + folder.getFullPathName(),
            juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
            "--gtest_also_run_disabled_tests", "--gtest_filter=PresetRenameChild.DISABLED_RenamesBackAndForthUntilKilled" },
            0);
    }

    bool waitUntil (const std::function<bool()>& condition, int milliseconds)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;

            juce::Thread::yield();
        }

        return true;
    }
}

// Run only as the child of the test below, which names the folder.
TEST (PresetRenameChild, DISABLED_RenamesBackAndForthUntilKilled)
{
    const auto* path = std::getenv (folderVariable);
    ASSERT_NE (path, nullptr);
    const juce::File folder (path);
    const auto givenUp = juce::Time::getMillisecondCounter() + 60000;   // should the parent itself die

    while (juce::Time::getMillisecondCounter() < givenUp)
    {
        const auto name = presentName (folder);
        ASSERT_TRUE (name.isNotEmpty());
        const auto file = folder.getChildFile (name + ".syx");
        SysexReader preset (file);
        preset.setPresetName (otherName (name));
        ASSERT_EQ (PresetRename::rename (file, folder.getChildFile (otherName (name) + ".syx"), preset), PresetRename::Result::renamed);
    }
}

TEST (PresetRename, AKillAtAnyMomentLeavesThePresetOnceUnderOneOfItsTwoNames)
{
    const TemporaryFolder scratch;
    const auto folder = scratch.getFolder();
    PresetFiles::write (folder, "Pad.syx", "Pad");
    std::mt19937 random (std::random_device {}());
    std::uniform_int_distribution<int> microseconds (0, 10000);

    constexpr int kills = 200;
    juce::StringArray wrong;

    for (int kill = 0; kill < kills; ++kill)
    {
        const auto before = presentName (folder);
        juce::ChildProcess child;
        ASSERT_TRUE (startRenamingChild (child, folder));

        // Killed once it is renaming, at a moment of no one's choosing.
        ASSERT_TRUE (waitUntil ([&] { return presentName (folder) != before || ! child.isRunning(); }, 30000));
        ASSERT_TRUE (child.isRunning()) << child.readAllProcessOutput();
        std::this_thread::sleep_for (std::chrono::microseconds (microseconds (random)));
        ASSERT_TRUE (child.kill());
        ASSERT_TRUE (child.waitForProcessToFinish (30000));

        const auto shown = shownEntries (folder);
        const auto name = presentName (folder);

        if (shown.size() != 1 || name.isEmpty() || ! bothNames.contains (PresetFiles::nameIn (folder.getChildFile (name + ".syx"))))
        {
            wrong.add ("after kill " + juce::String (kill) + ": " + shown.joinIntoString (", "));
            // The next kill starts again from the preset once.
            for (const auto& extra : shown)
                if (extra != shown[0])
                    folder.getChildFile (extra).deleteFile();
        }
    }

    EXPECT_TRUE (wrong.isEmpty()) << wrong.size() << " of " << kills << " kills:\n" << wrong.joinIntoString ("\n");
}
