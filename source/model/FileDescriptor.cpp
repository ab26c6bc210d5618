#include "FileDescriptor.h"
#include <cerrno>
#include <unistd.h>

FileDescriptor::~FileDescriptor()
{
    if (fd >= 0)
        ::close (fd);
}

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
