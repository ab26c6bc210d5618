#pragma once

#include <sys/types.h>

/** An open descriptor, closed when this goes, with reads and writes that carry on when a
    signal broke in: the readers of users' files, the raw copies and the writers share one way
    of doing both. */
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

    /** Writes all `size` bytes, never failing with EINTR; false when any is refused (a full
        disk, a size limit, ...). Writing nothing touches neither the descriptor nor `bytes`. */
    bool writeAll (const void* bytes, size_t size) const noexcept;

    /** Waits until what was written is on the disk (fsync(2)). */
    bool syncToDisk() const noexcept;

private:
    const int fd;
};
