#include "DiskWriter.h"
#include <chrono>
#include <utility>

DiskWriter& DiskWriter::shared()
{
    static DiskWriter writer;
    return writer;
}

DiskWriter::~DiskWriter()
{
    // What is still owed is written first: that is what must be on the disk at the end.
    flush();

    if (thread.joinable())
        thread.join();
}

void DiskWriter::post (std::function<void()> job)
{
    const std::scoped_lock guard (lock);
    jobs.push_back (std::move (job));
    ++posted;

    // A thread that found nothing more to do has ended, or is just returning: no wait.
    if (! running)
    {
        if (thread.joinable())
            thread.join();

        running = true;
        thread = std::thread ([this] { run(); });
    }
}

void DiskWriter::flush()
{
    std::unique_lock guard (lock);
    const auto target = posted;
    changed.wait (guard, [this, target] { return finished >= target; });
}

bool DiskWriter::waitWhileOwed (const std::function<bool()>& abandoned)
{
    // What `abandoned` reads is not told through this lock, hence the look now and then.
    constexpr auto lookAgain = std::chrono::milliseconds (20);
    std::unique_lock guard (lock);

    while (finished < posted)
    {
        if (abandoned())
            return false;

        changed.wait_for (guard, lookAgain);
    }

    return true;
}

void DiskWriter::run()
{
    std::unique_lock guard (lock);

    for (;;)
    {
        // With nothing owed the thread ends, so an idle process keeps none; the next job starts another.
        if (jobs.empty())
        {
            running = false;
            return;
        }

        auto job = std::move (jobs.front());
        jobs.pop_front();
        guard.unlock();
        job();
        job = nullptr;
        guard.lock();
        ++finished;
        changed.notify_all();
    }
}
