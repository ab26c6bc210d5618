#pragma once

#include <functional>

/** Counts the mutexes a piece of code locks and the heap blocks it allocates on the calling
    thread, as a host's audio thread must do neither. The test binary puts its own
    pthread_mutex_lock and malloc in front of the C library's for this; they count only on a
    thread inside of(), and pass everything on unchanged. */
struct ThreadCallCounts
{
    long locks = 0, allocations = 0;

    /** False in a sanitized build: its runtime puts its own functions there. */
    static bool available() noexcept;

    /** Runs body on the calling thread and returns what it locked and allocated meanwhile. */
    static ThreadCallCounts of (const std::function<void()>& body);
};
