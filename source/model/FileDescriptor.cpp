/*
 * Wraps the POSIX calls on one owned descriptor, repeating reads and writes that a signal
 * interrupted, while close and fsync are called once.
 */
#include "FileDescriptor.h"
#include <cerrno>
#include <unistd.h>

FileDescriptor::~FileDescriptor()
{
    if (fd >= 0)
        ::close (fd);
}

// A result may be shorter than asked, and 0 means the end of the file; callers that need more must
// read again.
ssize_t FileDescriptor::read (void* buffer, size_t size) const noexcept
{
    for (;;)
        if (const auto got = ::read (fd, buffer, size); got >= 0 || errno != EINTR)
            return got;
}

ssize_t FileDescriptor::readAt (void* buffer, size_t size, off_t offset) const noexcept
{
    for (;;)
        if (const auto got = ::pread (fd, buffer, size, offset); got >= 0 || errno != EINTR)
            return got;
}

bool FileDescriptor::writeAll (const void* bytes, size_t size) const noexcept
{
    for (size_t done = 0; done < size;)
    {
        // After a short write the rest follows: 6 of 10 bytes taken leaves 4 from offset 6.
        const auto written = ::write (fd, static_cast<const char*> (bytes) + done, size - done);

        if (written < 0 && errno == EINTR)
            continue;

        // A write that takes nothing without an error would be asked again for ever.
        if (written <= 0)
            return false;

        done += (size_t) written;
    }

    return true;
}

bool FileDescriptor::syncToDisk() const noexcept
{
    return ::fsync (fd) == 0;
}
