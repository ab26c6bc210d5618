#pragma once

#include <algorithm>
#include <atomic>
#include <functional>

/** How far one of the librarian's file jobs has come, shared by the thread that does the work
    and the message thread that shows it. The work counts each file it has dealt with and
    looks, before the next one, whether the user cancelled: a job stops between two files, so
    every file is either dealt with whole or left as it was. */
class FileJobSteps
{
public:
    FileJobSteps() = default;
    /** `afterStep` (if any) is told each count reached, on the working thread. */
    explicit FileJobSteps (std::function<void (int stepsDone)> afterStep)  : stepTold (std::move (afterStep)) {}

    void setTotal (int steps) noexcept               { total = steps; }
    /** One more file dealt with. */
    void stepDone()
    {
        const int reached = ++done;

        if (stepTold != nullptr)
            stepTold (reached);
    }

    /** The work leaves every file it has not begun as it is. */
    bool isCancelled() const noexcept                { return cancelled; }
    void cancel() noexcept                           { cancelled = true; }

    int stepsDone() const noexcept                   { return done; }
    /** 0 while the total is unknown. */
    int stepsTotal() const noexcept                  { return total; }
    /** 0 to 1; 0 while the total is unknown. */
    double fraction() const noexcept
    {
        const int steps = total;
        return steps > 0 ? std::min (1.0, (double) done / steps) : 0.0;
    }

private:
    std::atomic<int> total { 0 }, done { 0 };
    std::atomic<bool> cancelled { false };
    const std::function<void (int)> stepTold;
};
