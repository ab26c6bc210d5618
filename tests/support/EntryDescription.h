#pragma once

#include "CheckedListing.h"
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

/** What an entry is, seen without following links: its kind, its bytes or link target, and
    for a folder everything in it; two descriptions are equal when nothing in the tree changed. */
inline std::string describeEntry (const std::string& path)
{
    struct stat info {};

    if (::lstat (path.c_str(), &info) != 0)
        return "missing";

    if (S_ISLNK (info.st_mode))
    {
        char target[4096] = {};
        return "link to " + std::string (target, (size_t) std::max<ssize_t> (0, ::readlink (path.c_str(), target, sizeof (target))));
    }

    if (S_ISDIR (info.st_mode))
    {
        auto names = CheckedListing::rawNamesOf (path);

        if (! names)
            return "folder that cannot be listed";

        std::sort (names->begin(), names->end());
        std::string content = "folder:";

        for (const auto& name : *names)
            content += " [" + name + ": " + describeEntry (path + "/" + name) + "]";

        return content;
    }

    std::ifstream in (path, std::ios::binary);
    return "file: " + std::string (std::istreambuf_iterator<char> (in), {});
}
