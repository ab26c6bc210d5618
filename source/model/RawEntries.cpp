/*
 * Copies and removes whole folder trees by system calls on raw path strings. copy looks at an
 * entry with lstat and hands it to the helper for its kind; copyFolder calls copy again for each
 * name it lists, so the two recurse together. remove works in two passes: listForRemoval collects
 * the tree, then removeOne deletes the collected entries in that order. A copy stops at its first
 * failure, and what it had made by then stays at the target.
 */
#include "RawEntries.h"
#include "CheckedListing.h"
#include "FileDescriptor.h"
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
    bool copyFile (const std::string& source, const std::string& target, mode_t mode)
    {
        // Non-blocking, so something swapped in for the file between the look and the open cannot hang the copy.
        const FileDescriptor in (open (source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat info {};

        // Checked on the opened descriptor, because the path may no longer name the entry that
        // copy looked at.
        if (! in.isOpen() || fstat (in.get(), &info) != 0 || ! S_ISREG (info.st_mode))
            return false;

        // O_EXCL turns a target that already exists, even a dangling link, into a failure instead
        // of writing over it.
        const FileDescriptor out (open (target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777));

        if (! out.isOpen())
            return false;

        char buffer[65536];

        for (;;)
        {
            const auto got = in.read (buffer, sizeof (buffer));

            if (got < 0)
                return false;

            if (got == 0)
                return true;

            if (! out.writeAll (buffer, (size_t) got))
                return false;
        }
    }

    bool copyLink (const std::string& source, const std::string& target)
    {
        // readlink adds no terminating zero, so one byte beyond PATH_MAX is kept for the one set
        // below.
        std::vector<char> destination (PATH_MAX + 1);
        const auto length = readlink (source.c_str(), destination.data(), destination.size() - 1);

        if (length < 0)
            return false;

        destination[(size_t) length] = 0;
        return symlink (destination.data(), target.c_str()) == 0;
    }

    bool copyFolder (const std::string& source, const std::string& target, mode_t mode, const FolderCalls& calls)
    {
        const auto names = CheckedListing::rawNamesOf (source, calls);

        // The names are listed before mkdir, so a folder that cannot be listed leaves no empty
        // target. The owner's bits are added because entries must be created inside: mode 0555 is
        // asked for as 0755.
        if (! names || mkdir (target.c_str(), (mode & 07777) | S_IRWXU) != 0)
            return false;

        for (const auto& name : *names)
            if (! RawEntries::copy (source + "/" + name, target + "/" + name, calls))
                return false;

        return true;
    }

    struct Doomed
    {
        std::string path;
        bool isFolder;
    };

    /** Every entry of the tree at `path`, those in a folder before the folder itself; false
        when an entry cannot be looked at or a folder cannot be listed. */
    bool listForRemoval (const std::string& path, std::vector<Doomed>& doomed, const FolderCalls& calls)
    {
        struct stat info {};

        // An entry that has vanished needs no removal, so it counts as success and adds nothing to
        // the list.
        if (lstat (path.c_str(), &info) != 0)
            return errno == ENOENT;

        const bool isFolder = S_ISDIR (info.st_mode);

        if (isFolder)
        {
            const auto names = CheckedListing::rawNamesOf (path, calls);

            if (! names)
                return false;

            for (const auto& name : *names)
                if (! listForRemoval (path + "/" + name, doomed, calls))
                    return false;
        }

        // Added after its contents because rmdir only takes an empty folder.
        doomed.push_back ({ path, isFolder });
        return true;
    }

    bool removeOne (const Doomed& entry)
    {
        return (entry.isFolder ? rmdir (entry.path.c_str()) : unlink (entry.path.c_str())) == 0 || errno == ENOENT;
    }
}

bool RawEntries::copy (const std::string& source, const std::string& target, const FolderCalls& calls)
{
    struct stat info {};

    if (lstat (source.c_str(), &info) != 0)
        return false;

    if (S_ISLNK (info.st_mode))  return copyLink (source, target);
    if (S_ISDIR (info.st_mode))  return copyFolder (source, target, info.st_mode, calls);
    if (S_ISREG (info.st_mode))  return copyFile (source, target, info.st_mode);
    if (S_ISFIFO (info.st_mode)) return mkfifo (target.c_str(), info.st_mode & 07777) == 0;

    // Sockets and device nodes end here and make the copy fail.
    return false;
}

bool RawEntries::remove (const std::string& path, const FolderCalls& calls)
{
    std::vector<Doomed> doomed;

    if (! listForRemoval (path, doomed, calls))
        return false;

    bool allGone = true;

    // removeOne stands first in the condition so that it still runs after an earlier failure; the
    // other way round, the first failure would skip all later entries.
    for (const auto& entry : doomed)
        allGone = removeOne (entry) && allGone;

    return allGone;
}
