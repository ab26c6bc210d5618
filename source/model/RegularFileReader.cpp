/*
 * Reads regular files through a descriptor and refuses other kinds and sizes before taking the
 * first byte. readExactly goes through read, which collects the file in a growing block with
 * readAll, while readStart fills the caller's buffer by position with readFromStart. Both ways use
 * the same open flags and take type and size from fstat on the open descriptor.
 */
#include "RegularFileReader.h"
#include "FileDescriptor.h"
#include <fcntl.h>
#include <sys/stat.h>

namespace
{
    // O_NOCTTY keeps a terminal opened under this name from becoming the process's controlling
    // terminal, and O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    constexpr int openFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

    int openByName (const juce::File& file)            { return ::open (file.getFullPathName().toRawUTF8(), openFlags); }
    int openInFolder (int folder, const char* name)    { return ::openat (folder, name, openFlags); }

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

    bool readFromStart (const FileDescriptor& descriptor, char* buffer, size_t wanted)
    {
        // One read may return fewer bytes than asked for, hence the loop. A result of 0 means the
        // file ended before `wanted` bytes and counts as a failure.
        for (size_t got = 0; got < wanted;)
        {
            const auto read = descriptor.readAt (buffer + got, wanted - got, (off_t) got);

            if (read <= 0)
                return false;

            got += (size_t) read;
        }

        return true;
    }

    /** Reads to the end, but never more than one byte past the cap: a file that grew after it
        was looked at is refused, not read on without bound. The block grows by doubling, so a
        large file is not copied again for every chunk read. */
    bool readAll (const FileDescriptor& descriptor, size_t maximumSize, juce::MemoryBlock& bytes)
    {
        constexpr size_t chunkSize = 16384;
        size_t filled = 0;

        for (;;)
        {
            // The extra byte is what reveals a file that is too long. With a cap of 100 and a file
            // of 100 bytes, the first round asks for 101 and gets 100, the second asks for 1 and
            // gets 0, and the read succeeds; a 101st byte would make it fail.
            const auto wanted = juce::jmin (chunkSize, maximumSize + 1 - filled);

            // Under a large cap the block goes from 16384 to 32768 to 65536 bytes; setSize keeps
            // what was already read.
            if (bytes.getSize() < filled + wanted)
                bytes.setSize (juce::jmin (juce::jmax (filled + wanted, bytes.getSize() * 2), maximumSize + 1));

            const auto got = descriptor.read (static_cast<char*> (bytes.getData()) + filled, wanted);

            if (got < 0)
                return false;

            if (got == 0)
            {
                // Cuts off the spare room, so that the block's size is the number of bytes read.
                bytes.setSize (filled);
                return true;
            }

            filled += (size_t) got;

            if (filled > maximumSize)
                return false;
        }
    }
}

std::optional<juce::MemoryBlock> RegularFileReader::read (const juce::File& file, size_t maximumSize)
{
    const FileDescriptor descriptor (openByName (file));
    juce::MemoryBlock bytes;

    if (! descriptor.isOpen() || ! isRegularFileWithin (descriptor.get(), maximumSize)
        || ! readAll (descriptor, maximumSize, bytes))
        return std::nullopt;

    return bytes;
}

std::optional<juce::MemoryBlock> RegularFileReader::readExactly (const juce::File& file, size_t size)
{
    auto bytes = read (file, size);

    // read has already refused anything longer than `size`, so this catches the shorter files.
    if (bytes && bytes->getSize() != size)
        return std::nullopt;

    return bytes;
}

bool RegularFileReader::readStart (int folderDescriptor, const char* name, size_t expectedSize, void* buffer, size_t wanted)
{
    const FileDescriptor descriptor (openInFolder (folderDescriptor, name));

    if (! descriptor.isOpen() || wanted > expectedSize)
        return false;

    const auto size = sizeOfRegularFile (descriptor.get());
    // The size is compared before the buffer is touched, but a read that fails later may leave the
    // buffer partly filled.
    return size && *size == expectedSize && readFromStart (descriptor, static_cast<char*> (buffer), wanted);
}
