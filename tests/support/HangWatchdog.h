#pragma once

#include <gtest/gtest.h>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

/** Watches the test that runs: one that is still running past its limit is taken for hung.
    By default the watchdog then prints the test's name and aborts the run, so that a hang
    fails at once with its name instead of running on until the CI's own limit stops it
    without saying where. */
class HangWatchdog : public ::testing::EmptyTestEventListener
{
public:
    using Reaction = std::function<void (const std::string& testName, std::chrono::milliseconds limit)>;

    /** Long enough for the slowest test in the sanitized build on a machine of two cores,
        where every test runs several times slower than in a release build on eight. */
    static constexpr std::chrono::minutes perTestLimit { 5 };

    explicit HangWatchdog (std::chrono::milliseconds limit, Reaction onHang = printNameAndAbort);
    ~HangWatchdog() override;

    void OnTestStart (const ::testing::TestInfo&) override;
    void OnTestEnd (const ::testing::TestInfo&) override;

    static void printNameAndAbort (const std::string& testName, std::chrono::milliseconds limit);

private:
    void watch();

    const std::chrono::milliseconds limit;
    const Reaction onHang;
    std::mutex lock;
    std::condition_variable changed;
    std::string running;                       // empty between tests
    unsigned long long testsStarted = 0;       // tells a rerun of the same test from the last one
    std::chrono::steady_clock::time_point startedAt;
    bool stopping = false;
    std::thread watcher;
};
