#include "AdvisoryLock.h"
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

AdvisoryLock AdvisoryLock::onFolder (const juce::File& folder, Wait wait)
{
    return AdvisoryLock (::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), wait);
}

AdvisoryLock AdvisoryLock::besideFile (const juce::File& sharedFile, Wait wait)
{
    // Read-only is enough for the lock, and lets a lock file we may not write still be used.
    const auto path = lockFileBeside (sharedFile).getFullPathName();
    return AdvisoryLock (::open (path.toRawUTF8(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600), wait);
}

juce::File AdvisoryLock::lockFileBeside (const juce::File& sharedFile)
{
    return sharedFile.getSiblingFile (sharedFile.getFileName() + ".lock");
}

AdvisoryLock::AdvisoryLock (int openedDescriptor, Wait wait)
    : descriptor (openedDescriptor)
{
    if (descriptor < 0)
        return;

    const int operation = LOCK_EX | (wait == Wait::never ? LOCK_NB : 0);
    int result;

    do
        result = ::flock (descriptor, operation);
    while (result != 0 && errno == EINTR);

    held = result == 0;
}

AdvisoryLock::AdvisoryLock (AdvisoryLock&& other) noexcept
    : descriptor (std::exchange (other.descriptor, -1)), held (std::exchange (other.held, false))
{
}

AdvisoryLock::~AdvisoryLock()
{
    // Closing the only descriptor of the open file lets the lock go.
    if (descriptor >= 0)
        ::close (descriptor);
}
