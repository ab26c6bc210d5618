#pragma once

#include <juce_events/juce_events.h>
#include <algorithm>
#include <functional>
#include <time.h>
#include "MessagePump.h"
#include "SanitizerRuntime.h"

/** The longest task the message thread ran while a test ran the message loop through the
    watcher: each dispatch (everything the framework runs for one message) and each step the
    test takes itself is one task, timed in the message thread's own processor time. A loaded
    machine hardly stretches that time (it does stretch the wall time), so a task over a
    frame's budget is seen as such whatever else the machine runs. */
class MessageThreadStallWatcher
{
public:
    /** Runs `step` on the calling (message) thread as one task. */
    void time (const std::function<void()>& step)
    {
        const auto start = busySeconds();
        step();
        longest = std::max (longest, busySeconds() - start);
    }

    /** Runs the message loop one message at a time until `done` holds; false when it still
        does not at the deadline. */
    bool runUntil (const std::function<bool()>& done, int deadlineMilliseconds = 60000)
    {
        const auto start = juce::Time::getMillisecondCounter();

        while (! done())
        {
            if (juce::Time::getMillisecondCounter() - start > (juce::uint32) deadlineMilliseconds)
                return false;

            bool dispatched = false;
            time ([&dispatched] { dispatched = juce::dispatchNextMessageOnSystemQueue (true); });

            if (! dispatched)
                juce::Thread::sleep (1);
        }

        return true;
    }

    double longestMilliseconds() const noexcept   { return longest * 1000.0; }

    /** What a task may take: a frame at 60 Hz. A sanitized build checks every memory access
        and takes several times the processor time for the same work, so there the budget is
        four frames; the normal build holds the task to one. */
#ifdef QLN52_SANITIZER_RUNTIME
    static constexpr double frameBudgetMilliseconds = 4 * 16.0;
#else
    static constexpr double frameBudgetMilliseconds = 16.0;
#endif

private:
    static double busySeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
    }

    double longest = 0.0;
};
