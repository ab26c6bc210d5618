#pragma once

#include <sys/types.h>

/** An open descriptor, closed when this goes, with reads that carry on when a signal broke
    in: the readers of users' files and the raw copies share one way of doing both. */
class FileDescriptor
{
public:
    /** Takes over `descriptor` (negative when the open failed). */
    explicit FileDescriptor (int descriptor) noexcept : fd (descriptor) {}
    ~FileDescriptor();

    FileDescriptor (const FileDescriptor&) = delete;
    FileDescriptor& operator= (const FileDescriptor&) = delete;

    bool isOpen() const noexcept   { return fd >= 0; }
    int get() const noexcept       { return fd; }

    /** As read(2), never failing with EINTR. */
    ssize_t read (void* buffer, size_t size) const noexcept;
    /** As pread(2), never failing with EINTR. */
    ssize_t readAt (void* buffer, size_t size, off_t offset) const noexcept;

private:
    const int fd;
};
