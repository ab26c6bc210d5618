#pragma once

#include <dirent.h>
#include <functional>

/** The two system calls a folder is read with. A folder that cannot be opened (a full
    descriptor table, no permission) or whose reading fails half-way must never pass for an
    empty one; tests give calls that fail so. */
struct FolderCalls
{
    std::function<DIR* (const char* path)> openFolder = ::opendir;
    std::function<dirent* (DIR*)> readEntry = ::readdir;
};
