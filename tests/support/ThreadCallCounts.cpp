#include "ThreadCallCounts.h"
#include <atomic>
#include <cstddef>
#include <dlfcn.h>
#include <pthread.h>
#include "SanitizerRuntime.h"

namespace
{
    // Plain thread-locals of the program itself: reading them allocates nothing, so the
    // functions below may use them from the very first call on any thread.
    thread_local bool counting = false;
    thread_local long locksCounted = 0, allocationsCounted = 0;
}

#ifndef QLN52_SANITIZER_RUNTIME

namespace
{
    using MutexLock = int (*) (pthread_mutex_t*);
    std::atomic<MutexLock> nextMutexLock { nullptr };
}

extern "C"
{
    // The C library's own entry points, which the functions below hand every call to.
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);

    void* malloc (size_t size)
    {
        allocationsCounted += counting ? 1 : 0;
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        allocationsCounted += counting ? 1 : 0;
        return __libc_calloc (count, size);
    }

    void* realloc (void* block, size_t size)
    {
        allocationsCounted += counting ? 1 : 0;
        return __libc_realloc (block, size);
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        // Looked up at the first call, without a guarded static: the guard could itself lock.
        auto next = nextMutexLock.load();

        if (next == nullptr)
        {
            next = reinterpret_cast<MutexLock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
            nextMutexLock = next;
        }

        locksCounted += counting ? 1 : 0;
        return next (mutex);
    }
}

bool ThreadCallCounts::available() noexcept   { return true; }

#else

bool ThreadCallCounts::available() noexcept   { return false; }

#endif

ThreadCallCounts ThreadCallCounts::of (const std::function<void()>& body)
{
    locksCounted = allocationsCounted = 0;
    counting = true;
    body();
    counting = false;
    return { locksCounted, allocationsCounted };
}
