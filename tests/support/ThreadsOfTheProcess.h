#pragma once

#include <chrono>
#include <string>
#include <vector>

/** The threads of this process other than the one asking, as the system lists them. */
namespace ThreadsOfTheProcess
{
    /** Waits until no other thread is left, up to `limit`; the names of those still left
        then, one per thread. */
    std::vector<std::string> othersLeftAfter (std::chrono::milliseconds limit);
}
