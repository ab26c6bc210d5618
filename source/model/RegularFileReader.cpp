#include "RegularFileReader.h"
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    struct Descriptor
    {
        explicit Descriptor (const juce::File& file)
            : fd (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {}

        ~Descriptor()
        {
            if (fd >= 0)
                ::close (fd);
        }

        Descriptor (const Descriptor&) = delete;
        Descriptor& operator= (const Descriptor&) = delete;

        const int fd;
    };

    bool isRegularFileWithin (int fd, size_t maximumSize)
    {
        struct stat status {};
        return ::fstat (fd, &status) == 0 && S_ISREG (status.st_mode) && (juce::uint64) status.st_size <= maximumSize;
    }

    /** Reads to the end, but never more than one byte past the cap: a file that grew after it
        was looked at is refused, not read on without bound. */
    bool readAll (int fd, size_t maximumSize, juce::MemoryBlock& bytes)
    {
        char chunk[16384];

        for (;;)
        {
            const auto wanted = juce::jmin (sizeof (chunk), maximumSize + 1 - bytes.getSize());
            const auto got = ::read (fd, chunk, wanted);

            if (got < 0 && errno == EINTR)
                continue;

            if (got < 0)
                return false;

            if (got == 0)
                return true;

            bytes.append (chunk, (size_t) got);

            if (bytes.getSize() > maximumSize)
                return false;
        }
    }
}

std::optional<juce::MemoryBlock> RegularFileReader::read (const juce::File& file, size_t maximumSize)
{
    const Descriptor descriptor (file);
    juce::MemoryBlock bytes;

    if (descriptor.fd < 0 || ! isRegularFileWithin (descriptor.fd, maximumSize)
        || ! readAll (descriptor.fd, maximumSize, bytes))
        return std::nullopt;

    return bytes;
}
