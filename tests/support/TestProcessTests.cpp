#include <gtest/gtest.h>
#include <cstdlib>
#include <thread>
#include "TemporaryFolder.h"

// A run of the tests, as a process of its own, must leave nothing in the temporary folder:
// no HOME, no data folder, no pipe folder.
TEST (TestProcess, LeavesNothingInTheTemporaryFolder)
{
    const TemporaryFolder scratch { "qln52-scratch-", "TMPDIR" };   // the run's temporary folder
    juce::ChildProcess run;

    // A sharded run hands its shard to every process it starts: the child runs its own
    // choice of tests whole.
    ASSERT_TRUE (run.start (juce::StringArray {
        "env", "-u", "GTEST_TOTAL_SHARDS", "-u", "GTEST_SHARD_INDEX", "-u", "GTEST_SHARD_STATUS_FILE",
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
        "--gtest_filter=PortHandler/PortHandlerAccessMode.*:ProcessorTest.MidiFromTheInstrumentFlashesTheLed" }));

    const auto output = run.readAllProcessOutput();
    ASSERT_TRUE (run.waitForProcessToFinish (60000));
    EXPECT_EQ (run.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 5 tests")) << output;

    juce::StringArray left;

    for (const auto& file : scratch.getFolder().findChildFiles (juce::File::findFilesAndDirectories, false))
        left.add (file.getFileName());

    EXPECT_TRUE (left.isEmpty()) << left.joinIntoString (", ");
}

// Run only by the next test, in a process of its own: a thread let go that ends a moment after
// the tests have, as the framework's threads do, writing the file named in the environment.
TEST (TestProcess, DISABLED_LetsGoAThreadThatEndsAMomentLater)
{
    const juce::File marker (std::getenv ("QLN52_THREAD_ENDED_FILE"));
    std::thread ([marker]
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        marker.replaceWithText ("ended");
    }).detach();
}

// The leak check at the process's end falls over when threads still come and go then: the
// run waits for every thread to end before the process does.
TEST (TestProcess, EndsOnlyOnceEveryThreadHasEnded)
{
    const TemporaryFolder scratch { "qln52-scratch-", "TMPDIR" };
    const auto marker = scratch.getFolder().getChildFile ("ended");
    juce::ChildProcess run;

    ASSERT_TRUE (run.start (juce::StringArray {
        "env", "-u", "GTEST_TOTAL_SHARDS", "-u", "GTEST_SHARD_INDEX", "-u", "GTEST_SHARD_STATUS_FILE",
        "QLN52_THREAD_ENDED_FILE=" + marker.getFullPathName(),
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
        "--gtest_also_run_disabled_tests", "--gtest_filter=TestProcess.DISABLED_LetsGoAThreadThatEndsAMomentLater" }));

    const auto output = run.readAllProcessOutput();
    ASSERT_TRUE (run.waitForProcessToFinish (60000));
    EXPECT_EQ (run.getExitCode(), 0u) << output;
    EXPECT_EQ (marker.loadFileAsString(), "ended") << "the process ended before the thread";
}
