#include "AtomicFile.h"
#include "FileDescriptor.h"
#include "NamedEntry.h"
#include "RealPath.h"
#include "StagedFile.h"
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    /** As many links as the system itself follows before it gives up (ELOOP). */
    constexpr int mostLinksFollowed = 40;

    /** Where a link leads as the system follows it: a relative link's text is taken from the
        folder the link really lies in, which differs from the one it was named through when
        that path passes a linked folder. */
    std::optional<juce::File> nextAlong (const juce::File& link)
    {
        const auto text = link.getNativeLinkedTarget();

        if (text.isEmpty())
            return std::nullopt;

        // Only a text that begins with "/" is absolute: the system reads a "~" as a letter.
        if (text.startsWithChar ('/'))
            return juce::File (text);

        const auto folder = RealPath::of (link.getParentDirectory());

        if (! folder)
            return std::nullopt;

        return NamedEntry::in (*folder, text);
    }

    /** The file a chain of links ends at, which may not exist yet; nullopt for a loop. */
    std::optional<juce::File> finalTargetOf (const juce::File& file)
    {
        std::optional<juce::File> end = file;

        for (int followed = 0; end && end->isSymbolicLink(); ++followed)
        {
            if (followed == mostLinksFollowed)
                return std::nullopt;

            end = nextAlong (*end);
        }

        return end;
    }

    bool mayBeWritten (const juce::File& file, const struct stat& status)
    {
        // The superuser passes access(), so a file nobody may write is also told by its mode.
        return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0
            && ::faccessat (AT_FDCWD, file.getFullPathName().toRawUTF8(), W_OK, AT_EACCESS) == 0;
    }

    struct Destination
    {
        juce::File file;
        std::optional<mode_t> keptMode;   // none for a new file
    };

    /** Where a rewrite of `target` goes and with which mode, or nullopt when it may not go. */
    std::optional<Destination> destinationOf (const juce::File& target)
    {
        const auto end = finalTargetOf (target);

        if (! end)
            return std::nullopt;

        struct stat status {};

        if (::stat (end->getFullPathName().toRawUTF8(), &status) != 0)
        {
            if (errno == ENOENT)
                return Destination { *end, std::nullopt };

            return std::nullopt;
        }

        if (! S_ISREG (status.st_mode) || ! mayBeWritten (*end, status))
            return std::nullopt;

        return Destination { *end, (mode_t) (status.st_mode & 07777) };
    }
}

bool AtomicFile::createParentFolder (const juce::File& target)
{
    // Not the framework's: it gives up on the whole path when another thread or program makes
    // one of its folders at the same moment.
    const auto folder = target.getParentDirectory();

    if (folder.isDirectory())
        return true;

    if (folder == folder.getParentDirectory() || ! createParentFolder (folder))
        return false;

    return ::mkdir (folder.getFullPathName().toRawUTF8(), 0777) == 0 || (errno == EEXIST && folder.isDirectory());
}

bool AtomicFile::write (const juce::File& target, const void* data, size_t size, Sync sync)
{
    if (target.isDirectory() || ! createParentFolder (target))
        return false;

    const auto destination = destinationOf (target);

    if (! destination)
        return false;

    StagedFile staged (destination->file, data, size, destination->keptMode,
                       sync == Sync::eachFile ? StagedFile::Sync::now : StagedFile::Sync::later);
    return staged.replace (destination->file);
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
    const FileDescriptor descriptor (::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return descriptor.isOpen() && ::syncfs (descriptor.get()) == 0;
}
