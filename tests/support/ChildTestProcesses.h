#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>
#include <vector>

/** Several processes of this test binary, each running one disabled test (a child's part) with
    its own settings in the environment, started together and let go at one moment, so that
    what they do to a shared file meets as two programs' work does. */
class ChildTestProcesses
{
public:
    /** Environment variables every child reads. */
    static constexpr const char* goVariable = "QLN52_CHILD_GO";
    static constexpr const char* partVariable = "QLN52_CHILD_PART";
    static constexpr const char* paceVariable = "QLN52_CHILD_PACE_MS";
    static constexpr const char* pathVariable = "QLN52_CHILD_PATH";

    /** `count` children running the test `name` (without its DISABLED_ prefix), on `path`,
        each waiting up to `paceMilliseconds` (at random) between its steps. */
    ChildTestProcesses (const juce::String& name, int count, const juce::File& path, int paceMilliseconds)
    {
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

        for (int part = 0; part < count; ++part)
        {
            auto child = std::make_unique<juce::ChildProcess>();
            // A sharded run hands its shard to every process it starts: the child runs its part whole.
            const bool started = child->start (juce::StringArray {
                "env", "-u", "GTEST_TOTAL_SHARDS", "-u", "GTEST_SHARD_INDEX", "-u", "GTEST_SHARD_STATUS_FILE",
                juce::String (goVariable) + "=" + go.getFullPathName(),
                juce::String (partVariable) + "=" + juce::String (part),
                juce::String (paceVariable) + "=" + juce::String (paceMilliseconds),
                juce::String (pathVariable) + "=" + path.getFullPathName(),
                self, "--gtest_also_run_disabled_tests", "--gtest_filter=*" + name });
            EXPECT_TRUE (started);

            if (started)
                children.push_back (std::move (child));
        }
    }

    ~ChildTestProcesses()
    {
        go.deleteFile();
    }

    /** Lets every child go and waits for each; true when each passed its part. */
    bool allPass()
    {
        go.create();
        bool passed = children.size() > 0;

        for (auto& child : children)
        {
            const auto output = child->readAllProcessOutput();
            outputs.add (output);
            const bool finished = child->waitForProcessToFinish (120000);
            const bool itsPartPassed = finished && child->getExitCode() == 0 && output.contains ("[  PASSED  ] 1 test");
            EXPECT_TRUE (itsPartPassed) << output;
            passed = passed && itsPartPassed;
        }

        return passed;
    }

    /** What each child printed (its standard output and error), once allPass has run. */
    juce::StringArray outputs;

    //==============================================================================
    /** In a child: its part, 0 for the first. */
    static int part()                  { return juce::String (std::getenv (partVariable)).getIntValue(); }
    static juce::File path()           { return juce::File (juce::String (std::getenv (pathVariable))); }
    static bool isChild()              { return std::getenv (goVariable) != nullptr; }

    /** In a child: returns once the parent lets every child go (bounded, so a lost parent
        ends the child). */
    static bool waitForGo()
    {
        const juce::File goFile (juce::String (std::getenv (goVariable)));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);

        while (! goFile.exists())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        return true;
    }

    /** In a child: the pause of a person between two changes, up to the pace given. */
    static void pause (std::mt19937& random)
    {
        const int pace = juce::String (std::getenv (paceVariable)).getIntValue();

        if (pace > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (std::uniform_int_distribution<int> (0, pace) (random)));
    }

private:
    const juce::File go { juce::File::createTempFile ("qln52-go") };
    std::vector<std::unique_ptr<juce::ChildProcess>> children;
};
