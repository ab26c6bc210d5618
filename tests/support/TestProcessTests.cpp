#include <gtest/gtest.h>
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
