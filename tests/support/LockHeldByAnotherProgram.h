#pragma once

#include "AdvisoryLock.h"
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

/** The lock beside a shared file, held as another program holds it while it writes to a slow
    disk: until let go, or until a bound that ends a test that would otherwise wait for ever
    (and is then told). */
class LockHeldByAnotherProgram
{
public:
    explicit LockHeldByAnotherProgram (const juce::File& sharedFile)
        : lock (std::make_unique<AdvisoryLock> (AdvisoryLock::besideFile (sharedFile, AdvisoryLock::Wait::untilHeld)))
    {
        bound = std::thread ([this]
        {
            std::unique_lock guard (mutex);

            if (! released.wait_for (guard, std::chrono::seconds (30), [this] { return lock == nullptr; }))
            {
                lock.reset();
                letGoByTheBound = true;
            }
        });
    }

    ~LockHeldByAnotherProgram()
    {
        letGo();
        bound.join();
    }

    bool isHeld() const    { const std::scoped_lock guard (mutex); return lock != nullptr && lock->isHeld(); }

    /** True when whatever waited for the lock was only let go by the bound. */
    bool wasLetGoByTheBound() const   { const std::scoped_lock guard (mutex); return letGoByTheBound; }

    void letGo()
    {
        {
            const std::scoped_lock guard (mutex);
            lock.reset();
        }

        released.notify_all();
    }

private:
    mutable std::mutex mutex;
    std::condition_variable released;
    std::unique_ptr<AdvisoryLock> lock;
    bool letGoByTheBound = false;
    std::thread bound;
};
