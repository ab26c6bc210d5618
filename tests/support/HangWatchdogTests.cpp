/*
 * Checks the watchdog by calling its callbacks directly, with the info of the test that is
 * running, and collecting the names it reports. The reaction runs on the watchdog's thread while
 * the test reads the list, so both go through one mutex.
 */
#include <gtest/gtest.h>
#include "HangWatchdog.h"
#include "MessagePump.h"

namespace
{
    /** A watchdog whose reaction to a hang is kept instead of ending the run. */
    struct WatchedRun
    {
        explicit WatchedRun (std::chrono::milliseconds limit)
            : watchdog (limit, [this] (const std::string& name, std::chrono::milliseconds)
                        {
                            const std::lock_guard<std::mutex> guard (lock);
                            hung.push_back (name);
                        })
        {
        }

        std::vector<std::string> reported()
        {
            const std::lock_guard<std::mutex> guard (lock);
            return hung;
        }

        const ::testing::TestInfo& thisTest = *::testing::UnitTest::GetInstance()->current_test_info();
        const std::string thisTestsName = std::string (thisTest.test_suite_name()) + "." + thisTest.name();
        std::mutex lock;
        std::vector<std::string> hung;
        // Declared last, so it is destroyed first: its thread is joined before the mutex and the
        // list it writes to are gone.
        HangWatchdog watchdog;
    };
}

TEST (HangWatchdog, NamesATestStillRunningPastItsLimitOnce)
{
    WatchedRun run (std::chrono::milliseconds (50));
    run.watchdog.OnTestStart (run.thisTest);

    // A negative result means the wait ran out with nothing reported.
    ASSERT_GE (pumpMessagesUntil ([&] { return ! run.reported().empty(); }), 0);
    std::this_thread::sleep_for (std::chrono::milliseconds (200));   // four more limits
    EXPECT_EQ (run.reported(), std::vector<std::string> { run.thisTestsName });
    run.watchdog.OnTestEnd (run.thisTest);
}

TEST (HangWatchdog, TimesEachTestFromItsOwnStart)
{
    WatchedRun run (std::chrono::milliseconds (1000));

    // Each test stays well inside the limit, while together they run past it.
    for (int test = 0; test < 4; ++test)
    {
        // Four tests of 300 ms make 1200 ms against a limit of 1000, so a start time kept from the
        // first test would be reported.
        run.watchdog.OnTestStart (run.thisTest);
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        run.watchdog.OnTestEnd (run.thisTest);
    }

    EXPECT_TRUE (run.reported().empty());
}
