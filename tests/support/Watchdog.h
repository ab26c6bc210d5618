#pragma once

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

/** Runs a piece of work that might never end (a read waiting on a FIFO for a writer, a read
    of a device without end) in a child process of its own, so that a hang fails the test
    instead of stalling the suite: the child is killed once the time is up, and takes its
    runaway read with it. What the work does to files is seen by the test afterwards; its
    answer comes back as one byte. */
namespace Watchdog
{
    /** The work's answer, or nullopt when it had not answered in time (or died). */
    inline std::optional<bool> answerWithin (std::chrono::milliseconds time, const std::function<bool()>& work)
    {
        int channel[2];

        if (::pipe (channel) != 0)
            return std::nullopt;

        const auto child = ::fork();

        if (child == 0)
        {
            ::close (channel[0]);
            const char answer = work() ? 1 : 0;
            [[maybe_unused]] const auto written = ::write (channel[1], &answer, 1);
            ::_exit (0);   // nothing of the parent's is torn down twice
        }

        ::close (channel[1]);
        std::optional<bool> answer;
        pollfd waiting { channel[0], POLLIN, 0 };

        if (child > 0 && ::poll (&waiting, 1, (int) time.count()) == 1)
            if (char byte = 0; ::read (channel[0], &byte, 1) == 1)
                answer = byte != 0;

        if (child > 0)
        {
            ::kill (child, SIGKILL);
            ::waitpid (child, nullptr, 0);
        }

        ::close (channel[0]);
        return answer;
    }
}
