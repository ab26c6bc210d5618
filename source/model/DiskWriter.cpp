#include "DiskWriter.h"
#include <utility>

DiskWriter& DiskWriter::shared()
{
    static DiskWriter writer;
    return writer;
}

DiskWriter::~DiskWriter()
{
    {
        const std::scoped_lock guard (lock);
        stopping = true;
    }

    changed.notify_all();

    if (thread.joinable())
        thread.join();
}

void DiskWriter::post (std::function<void()> job)
{
    {
        const std::scoped_lock guard (lock);
        jobs.push_back (std::move (job));
        ++posted;

        if (! thread.joinable())
            thread = std::thread ([this] { run(); });
    }

    changed.notify_all();
}

void DiskWriter::flush()
{
    std::unique_lock guard (lock);
    const auto target = posted;
    changed.wait (guard, [this, target] { return finished >= target; });
}

void DiskWriter::run()
{
    std::unique_lock guard (lock);

    for (;;)
    {
        // Asked to stop, it still runs what is owed: that is what must be on the disk at the end.
        changed.wait (guard, [this] { return stopping || ! jobs.empty(); });

        if (jobs.empty())
            return;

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
