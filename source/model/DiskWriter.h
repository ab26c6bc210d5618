#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

/** The process's one thread for writes that wait for the disk, so that the message thread
    never does: each job runs in the order it was handed over, and what is still owed when the
    process ends is written before it ends (the object's destructor waits for the rest and
    joins). The thread runs only while jobs are owed. */
class DiskWriter
{
public:
    /** The writer of this process (of this loaded module, for a plug-in). */
    static DiskWriter& shared();

    DiskWriter() = default;
    ~DiskWriter();

    /** Runs the job on the writer's thread, after every job handed over before it. */
    void post (std::function<void()> job);

    /** Returns once every job handed over before the call has run; never call it from a job. */
    void flush();

private:
    void run();

    std::mutex lock;
    std::condition_variable changed;          // a job finished
    std::deque<std::function<void()>> jobs;   // under lock
    uint64_t posted = 0, finished = 0;        // under lock
    bool running = false;                     // under lock: the thread is at the jobs
    std::thread thread;                       // started when jobs come to an idle writer

    DiskWriter (const DiskWriter&) = delete;
    DiskWriter& operator= (const DiskWriter&) = delete;
};
