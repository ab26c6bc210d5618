/*
 * Times the running test on a thread of its own and calls the reaction once when the test outlives
 * the limit. The listener callbacks change the shared state under the lock and then wake that
 * thread, which sleeps until the deadline or the next change. The destructor sets the stop flag
 * the same way and joins.
 */
#include "HangWatchdog.h"
#include <cstdio>
#include <cstdlib>

HangWatchdog::HangWatchdog (std::chrono::milliseconds limitOfATest, Reaction reaction)
    : limit (limitOfATest), onHang (std::move (reaction)), watcher ([this] { watch(); })
{
}

HangWatchdog::~HangWatchdog()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        stopping = true;
    }

    changed.notify_all();
    watcher.join();
}

void HangWatchdog::OnTestStart (const ::testing::TestInfo& test)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        running = std::string (test.test_suite_name()) + "." + test.name();
        startedAt = std::chrono::steady_clock::now();
        ++testsStarted;
    }

    changed.notify_all();
}

void HangWatchdog::OnTestEnd (const ::testing::TestInfo&)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        running.clear();
    }

    changed.notify_all();
}

void HangWatchdog::watch()
{
    std::unique_lock<std::mutex> guard (lock);
    unsigned long long reported = 0;

    while (! stopping)
    {
        // A test already reported waits here too, until the next start raises the count.
        if (running.empty() || testsStarted == reported)
        {
            changed.wait (guard);
            continue;
        }

        const auto test = testsStarted;
        const auto stillTheSameTest = [this, test] { return ! stopping && testsStarted == test && ! running.empty(); };

        // False means the deadline passed with the same test still running; an end, a new start or
        // stopping returns true.
        if (! changed.wait_until (guard, startedAt + limit, [&] { return ! stillTheSameTest(); }))
        {
            reported = test;
            const auto name = running;
            // Released so that a slow reaction does not block the callbacks, hence the copied
            // name.
            guard.unlock();
            onHang (name, limit);
            guard.lock();
        }
    }
}

void HangWatchdog::printNameAndAbort (const std::string& testName, std::chrono::milliseconds limitOfATest)
{
    std::fflush (stdout);
    std::fprintf (stderr, "\n[  HUNG    ] %s is still running after %lld s: stopping the run\n",
                  testName.c_str(), (long long) std::chrono::duration_cast<std::chrono::seconds> (limitOfATest).count());
    std::fflush (stderr);
    std::abort();
}
