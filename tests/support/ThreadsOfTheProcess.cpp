/*
 * Finds the threads of the process other than the caller in /proc/self/task and asks again every
 * 10 ms until none is left or the time is up.
 */
#include "ThreadsOfTheProcess.h"
#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <fstream>
#include <thread>

namespace
{
    std::vector<std::string> others()
    {
        std::vector<std::string> names;
        const auto self = std::to_string ((long) ::syscall (SYS_gettid));

        if (auto* tasks = ::opendir ("/proc/self/task"))
        {
            while (const auto* entry = ::readdir (tasks))
            {
                const std::string id (entry->d_name);

                // The kernel names each task directory after its thread id, so skipping self keeps
                // the caller from waiting for itself.
                if (id == "." || id == ".." || id == self)
                    continue;

                // A thread can end between readdir and this read; the name then stays empty and
                // the id stands in for it.
                std::string name;
                std::getline (std::ifstream ("/proc/self/task/" + id + "/comm"), name);
                names.push_back (name.empty() ? id : name);
            }

            ::closedir (tasks);
        }

        return names;
    }
}

std::vector<std::string> ThreadsOfTheProcess::othersLeftAfter (std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    auto left = others();

    while (! left.empty() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
        left = others();
    }

    return left;
}
