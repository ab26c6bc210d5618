#pragma once

#include <juce_core/juce_core.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

/** While it lives, nothing can be created in, removed from or renamed inside `folder`. Folder
    modes do not bind the superuser, so then the folder is made immutable instead; isLocked()
    is false on a file system that has no such flag, and the test should skip. */
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder (const juce::File& folderToLock) : folder (folderToLock)
    {
        locked = ::geteuid() == 0 ? setImmutable (true) : ::chmod (path(), 0500) == 0;
    }

    ~ReadOnlyFolder()
    {
        if (locked)
            ::geteuid() == 0 ? (void) setImmutable (false) : (void) ::chmod (path(), 0700);
    }

    bool isLocked() const   { return locked; }

private:
    const char* path() const   { return folder.getFullPathName().toRawUTF8(); }

    bool setImmutable (bool on) const
    {
        const int fd = ::open (path(), O_RDONLY | O_DIRECTORY);

        if (fd < 0)
            return false;

        int flags = 0;
        bool done = ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;

        if (done)
        {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
        }

        ::close (fd);
        return done;
    }

    const juce::File folder;
    bool locked = false;
};
