#pragma once

#include "FolderCalls.h"
#include <cerrno>
#include <memory>
#include <string>

/** Folder calls that fail for one folder only (its path ends in `/` and the name given), as a
    full descriptor table or a failing disk would: the open, or the read after `entriesFirst`
    entries. Every other folder is read as the system reads it. */
namespace FailingFolderCalls
{
    inline bool isFolder (const char* path, const std::string& name)
    {
        const std::string whole (path), ending = "/" + name;
        return whole.size() >= ending.size() && whole.compare (whole.size() - ending.size(), ending.size(), ending) == 0;
    }

    inline FolderCalls openFails (const std::string& name, int error = EMFILE)
    {
        FolderCalls calls;
        calls.openFolder = [name, error] (const char* path) -> DIR*
        {
            if (! isFolder (path, name))
                return ::opendir (path);

            errno = error;
            return nullptr;
        };
        return calls;
    }

    inline FolderCalls readFails (const std::string& name, int entriesFirst, int error = EIO)
    {
        // Which open folder is the one that fails, and how many of its entries were read.
        struct Watched { DIR* folder = nullptr; int entriesRead = 0; };
        const auto watched = std::make_shared<Watched>();
        FolderCalls calls;

        calls.openFolder = [name, watched] (const char* path)
        {
            auto* folder = ::opendir (path);

            // Another folder opened at the address of the watched one means that one is closed.
            if (isFolder (path, name))
                *watched = { folder, 0 };
            else if (folder == watched->folder)
                *watched = {};

            return folder;
        };

        calls.readEntry = [watched, entriesFirst, error] (DIR* folder) -> dirent*
        {
            if (folder == watched->folder && watched->entriesRead++ >= entriesFirst)
            {
                errno = error;
                return nullptr;
            }

            return ::readdir (folder);
        };

        return calls;
    }
}
