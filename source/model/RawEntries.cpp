#include "RawEntries.h"
#include "CheckedListing.h"
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
    struct Descriptor
    {
        explicit Descriptor (int d) noexcept : fd (d) {}
        ~Descriptor()                               { if (fd >= 0) close (fd); }
        Descriptor (const Descriptor&) = delete;
        Descriptor& operator= (const Descriptor&) = delete;
        int fd;
    };

    bool writeAll (int fd, const char* bytes, ssize_t size)
    {
        while (size > 0)
        {
            const auto written = write (fd, bytes, (size_t) size);

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
                return false;

            bytes += written;
            size -= written;
        }

        return true;
    }

    bool copyFile (const std::string& source, const std::string& target, mode_t mode)
    {
        // Non-blocking, so something swapped in for the file between the look and the open cannot hang the copy.
        Descriptor in (open (source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat info {};

        if (in.fd < 0 || fstat (in.fd, &info) != 0 || ! S_ISREG (info.st_mode))
            return false;

        Descriptor out (open (target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777));

        if (out.fd < 0)
            return false;

        char buffer[65536];

        for (;;)
        {
            const auto got = read (in.fd, buffer, sizeof (buffer));

            if (got < 0 && errno == EINTR)
                continue;

            if (got < 0)
                return false;

            if (got == 0)
                return true;

            if (! writeAll (out.fd, buffer, got))
                return false;
        }
    }

    bool copyLink (const std::string& source, const std::string& target)
    {
        std::vector<char> destination (PATH_MAX + 1);
        const auto length = readlink (source.c_str(), destination.data(), destination.size() - 1);

        if (length < 0)
            return false;

        destination[(size_t) length] = 0;
        return symlink (destination.data(), target.c_str()) == 0;
    }

    bool copyFolder (const std::string& source, const std::string& target, mode_t mode)
    {
        if (mkdir (target.c_str(), (mode & 07777) | S_IRWXU) != 0)
            return false;

        for (const auto& name : CheckedListing::rawNamesOf (source))
            if (! RawEntries::copy (source + "/" + name, target + "/" + name))
                return false;

        return true;
    }
}

bool RawEntries::copy (const std::string& source, const std::string& target)
{
    struct stat info {};

    if (lstat (source.c_str(), &info) != 0)
        return false;

    if (S_ISLNK (info.st_mode))  return copyLink (source, target);
    if (S_ISDIR (info.st_mode))  return copyFolder (source, target, info.st_mode);
    if (S_ISREG (info.st_mode))  return copyFile (source, target, info.st_mode);
    if (S_ISFIFO (info.st_mode)) return mkfifo (target.c_str(), info.st_mode & 07777) == 0;

    return false;
}

bool RawEntries::remove (const std::string& path)
{
    struct stat info {};

    if (lstat (path.c_str(), &info) != 0)
        return errno == ENOENT;

    if (! S_ISDIR (info.st_mode))
        return unlink (path.c_str()) == 0;

    bool allGone = true;

    for (const auto& name : CheckedListing::rawNamesOf (path))
        allGone = remove (path + "/" + name) && allGone;

    return allGone && rmdir (path.c_str()) == 0;
}
