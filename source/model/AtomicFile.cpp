#include "AtomicFile.h"
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

bool AtomicFile::write (const juce::File& target, const void* data, size_t size, Sync sync)
{
    if (target.isDirectory() || ! target.getParentDirectory().createDirectory().wasOk())
        return false;

    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        // An empty file has no bytes to hand over, and perhaps no buffer to point at.
        if (! out.openedOk() || (size > 0 && ! out.write (data, size)))
            return false;

        // The stream's flush waits for the disk; without it the bytes are written on closing.
        if (sync == Sync::eachFile)
            out.flush();

        if (out.getStatus().failed())
            return false;
    }

    // A full disk cuts a write short without any error the stream reports: only the size tells.
    if (temporary.getFile().getSize() != (juce::int64) size)
        return false;

    // A plain rename replaces a file whole and refuses a folder that took the target's place
    // meanwhile. The framework's own replace removes an empty folder there, and where the
    // rename fails it copies the bytes into the target, which a full disk cuts short.
    return std::rename (temporary.getFile().getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
}

bool AtomicFile::write (const juce::File& target, const juce::MemoryBlock& data)
{
    return write (target, data.getData(), data.getSize());
}

bool AtomicFile::write (const juce::File& target, const juce::String& text)
{
    return write (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool AtomicFile::syncFileSystemOf (const juce::File& folder)
{
    const int descriptor = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (descriptor < 0)
        return false;

    const bool synced = ::syncfs (descriptor) == 0;
    ::close (descriptor);
    return synced;
}
