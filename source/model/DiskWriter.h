#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

/** A thread for work that waits for the disk, so that the message thread never does: each job
    runs in the order it was handed over, and what is still owed when the process ends is done
    before it ends (the object's destructor waits for the rest and joins; a thread is never
    killed). The thread runs only while jobs are owed. `shared()` writes the marks and the
    settings; the librarian's file jobs have a writer of their own, so that a copy of thousands
    of files never holds a mark or a setting back. */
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

    /** On any thread but the writer's: waits while a job is owed, or until `abandoned` gives
        true (looked at now and then, and under the writer's lock, so it must be quick); true
        when none is owed. */
    bool waitWhileOwed (const std::function<bool()>& abandoned);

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
