#pragma once

#include <juce_events/juce_events.h>
#include <algorithm>
#include <functional>
#include <time.h>
#include "MessagePump.h"

/** Watches the message thread while a test runs its loop through it: the longest single task
    (one dispatch of the loop, or one call the test makes itself), measured by the thread's own
    processor time, which hardly grows with the machine's other load as its wall time does. */
class StallWatcher
{
public:
    /** What a task may take so that the window still draws every frame. */
    static constexpr double frameMilliseconds = 16.0;

    template <typename Task>
    void time (Task&& task)
    {
        const auto before = processorMilliseconds();
        task();
        longest = std::max (longest, processorMilliseconds() - before);
    }

    /** Runs the message loop until the condition holds, timing every dispatch; false when it
        still does not hold at the deadline. */
    bool runUntil (const std::function<bool()>& condition, int deadlineMilliseconds = 30000)
    {
        const auto start = juce::Time::getMillisecondCounter();

        while (! condition())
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

    double longestMilliseconds() const noexcept   { return longest; }

private:
    static double processorMilliseconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec * 1.0e3 + (double) now.tv_nsec * 1.0e-6;
    }

    double longest = 0.0;
};
