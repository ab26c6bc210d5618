/*
 * Holds an exclusive lock on a file for as long as the object lives; a missing path or a failed
 * open leaves no descriptor.
 */
#include "SingleInstanceLock.h"
#include "PrivatePipes.h"
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

SingleInstanceLock::SingleInstanceLock (const juce::File& lockFile)
{
    if (lockFile == juce::File())
        return;

    descriptor = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);

    if (descriptor < 0)
        return;

    if (::flock (descriptor, LOCK_EX | LOCK_NB) != 0)
    {
        // Decided before the close, which could overwrite errno; only a lock held elsewhere counts
        // as busy.
        busy = errno == EWOULDBLOCK;
        ::close (descriptor);
        descriptor = -1;
    }
}

SingleInstanceLock::~SingleInstanceLock()
{
    if (descriptor >= 0)
        ::close (descriptor);
}

juce::File SingleInstanceLock::defaultFile()
{
    const auto folder = PrivatePipes::folder();
    return folder == juce::File() ? juce::File() : folder.getChildFile (fileName);
}
