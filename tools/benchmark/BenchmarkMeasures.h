#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <malloc.h>
#include <time.h>
#include "MessagePump.h"

using Clock = std::chrono::steady_clock;

inline double secondsSince (Clock::time_point start)   { return std::chrono::duration<double> (Clock::now() - start).count(); }

/** The calling thread's own processor time so far. */
inline double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

/** Bytes the program holds. The allocator counts the small blocks it keeps for reuse
    as held until they are merged, so they are merged first. */
inline double heapInUse()
{
    malloc_trim (0);
    return (double) mallinfo2().uordblks;
}

/** The longest run of message-thread work between two waits for messages: one dispatch
    of everything queued at that moment, or one step the benchmark takes itself. Its
    processor time hardly grows with the machine's load; its wall time does (the rest of
    a wall-time stall is the machine's other load). */
struct TaskTimes
{
    template <typename Work>
    void time (Work&& work)
    {
        const auto start = Clock::now();
        const auto cpu = threadCpuSeconds();
        work();
        const auto busy = threadCpuSeconds() - cpu;

        if (busy > longestBusy)
        {
            longestBusy = busy;
            longestBusyAt = std::chrono::duration<double> (start - began).count();
        }

        longestWall = std::max (longestWall, secondsSince (start));
    }

    const Clock::time_point began = Clock::now();
    double longestBusy = 0.0, longestBusyAt = 0.0, longestWall = 0.0;
};

/** Runs the message loop until `done`, timing every dispatch; false when the deadline
    passed first. */
inline bool runMessageLoopUntil (const std::function<bool()>& done, double deadlineSeconds, TaskTimes& tasks)
{
    const auto start = Clock::now();

    while (! done())
    {
        if (secondsSince (start) > deadlineSeconds)
            return false;

        bool dispatched = false;
        tasks.time ([&] { dispatched = juce::dispatchNextMessageOnSystemQueue (true); });

        if (! dispatched)
            juce::Thread::sleep (1);
    }

    return true;
}
