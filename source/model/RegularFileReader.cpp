#include "RegularFileReader.h"
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    constexpr int openFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

    struct Descriptor
    {
        explicit Descriptor (const juce::File& file)
            : fd (::open (file.getFullPathName().toRawUTF8(), openFlags)) {}

        Descriptor (int folder, const char* name)
            : fd (::openat (folder, name, openFlags)) {}

        ~Descriptor()
        {
            if (fd >= 0)
                ::close (fd);
        }

        Descriptor (const Descriptor&) = delete;
        Descriptor& operator= (const Descriptor&) = delete;

        const int fd;
    };

    std::optional<juce::uint64> sizeOfRegularFile (int fd)
    {
        struct stat status {};

        if (::fstat (fd, &status) != 0 || ! S_ISREG (status.st_mode))
            return std::nullopt;

        return (juce::uint64) status.st_size;
    }

    bool isRegularFileWithin (int fd, size_t maximumSize)
    {
        const auto size = sizeOfRegularFile (fd);
        return size && *size <= maximumSize;
    }

    bool readFromStart (int fd, char* buffer, size_t wanted)
    {
        for (size_t got = 0; got < wanted;)
        {
            const auto read = ::pread (fd, buffer + got, wanted - got, (off_t) got);

            if (read < 0 && errno == EINTR)
                continue;

            if (read <= 0)
                return false;

            got += (size_t) read;
        }

        return true;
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

std::optional<juce::MemoryBlock> RegularFileReader::readExactly (const juce::File& file, size_t size)
{
    auto bytes = read (file, size);

    if (bytes && bytes->getSize() != size)
        return std::nullopt;

    return bytes;
}

bool RegularFileReader::readStart (int folderDescriptor, const char* name, size_t expectedSize, void* buffer, size_t wanted)
{
    const Descriptor descriptor (folderDescriptor, name);

    if (descriptor.fd < 0 || wanted > expectedSize)
        return false;

    const auto size = sizeOfRegularFile (descriptor.fd);
    return size && *size == expectedSize && readFromStart (descriptor.fd, static_cast<char*> (buffer), wanted);
}
