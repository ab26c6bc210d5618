#pragma once

#include "FolderCalls.h"
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

/** Folder calls that take their time over every open, as a network disk or a mount in user
    space does, and count the folders opened (on whichever thread opens them). */
struct SlowFolderCalls
{
    explicit SlowFolderCalls (std::chrono::milliseconds perOpen)
    {
        calls.openFolder = [opened = opened, perOpen] (const char* path)
        {
            std::this_thread::sleep_for (perOpen);
            ++*opened;
            return ::opendir (path);
        };
    }

    int foldersOpened() const   { return opened->load(); }

    const std::shared_ptr<std::atomic<int>> opened = std::make_shared<std::atomic<int>> (0);
    FolderCalls calls;
};
