#include "FactoryPresets.h"
#include "AtomicFile.h"
#include "CheckedListing.h"
#include "DataFolder.h"
#include "RawEntries.h"
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    std::string bytesOf (const juce::File& file)   { return file.getFullPathName().toStdString(); }

    juce::File factoryFolderIn (const juce::File& presetsLibraryFolder)
    {
        return DataFolder::factoryPresets (presetsLibraryFolder.getParentDirectory());
    }

    bool exists (const juce::File& entry)
    {
        struct stat info {};
        return ::lstat (entry.getFullPathName().toRawUTF8(), &info) == 0;
    }

    /** The library's folder, locked for as long as the object lives, so that two programs
        starting at once (the standalone and a host) never stage into one folder together. */
    class LibraryLock
    {
    public:
        explicit LibraryLock (const juce::File& presetsLibraryFolder)
            : descriptor (::open (presetsLibraryFolder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
        {
            held = descriptor >= 0 && ::flock (descriptor, LOCK_EX | LOCK_NB) == 0;
        }

        ~LibraryLock()
        {
            if (descriptor >= 0)
                ::close (descriptor);
        }

        bool isHeld() const noexcept              { return held; }
        bool heldByAnother() const noexcept       { return descriptor >= 0 && ! held; }

    private:
        const int descriptor;
        bool held = false;

        JUCE_DECLARE_NON_COPYABLE (LibraryLock)
    };

    /** What the factory folder holds already goes into the staged one first, so that the swap
        loses none of it and the unpack leaves those files as they are. */
    bool carryOver (const juce::File& factory, const juce::File& staged)
    {
        if (! exists (factory))
            return true;

        bool carried = true;
        const auto listed = CheckedListing::forEachRawName (bytesOf (factory), [&] (const std::string& name)
        {
            carried = RawEntries::copy (bytesOf (factory) + "/" + name, bytesOf (staged) + "/" + name);
            return carried;
        });

        return listed && carried;
    }

    bool extract (DataFolderSetup::EmbeddedFile archive, const juce::File& staging, const FactoryPresets::FileWriter& write)
    {
        juce::MemoryInputStream archiveStream (archive.data, archive.size, false);
        juce::ZipFile zip (archiveStream);

        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            const auto* entry = zip.getEntry (i);
            const auto target = staging.getChildFile (entry->filename);

            // Every entry must land inside the staging folder, whatever its recorded path says.
            if (! target.isAChildOf (staging))
                return false;

            if (entry->filename.endsWithChar ('/'))
            {
                if (! target.createDirectory().wasOk())
                    return false;

                continue;
            }

            if (target.exists())
                continue;

            std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
            juce::MemoryBlock bytes;

            if (in == nullptr || in->readIntoMemoryBlock (bytes) != (size_t) entry->uncompressedSize
                || ! write (target, bytes.getData(), bytes.getSize()))
                return false;
        }

        return true;
    }

    /** One rename puts the staged folder in place: into the empty spot, or swapped with the
        factory folder that was there (which then lies in the staging folder, to be removed). */
    bool putInPlace (const juce::File& staged, const juce::File& factory)
    {
        const unsigned int flags = exists (factory) ? RENAME_EXCHANGE : RENAME_NOREPLACE;
        return ::renameat2 (AT_FDCWD, staged.getFullPathName().toRawUTF8(), AT_FDCWD, factory.getFullPathName().toRawUTF8(), flags) == 0;
    }
}

bool FactoryPresets::writeWithoutWaiting (const juce::File& target, const void* data, size_t size)
{
    return AtomicFile::write (target, data, size, AtomicFile::Sync::later);
}

juce::File FactoryPresets::stagingFolder (const juce::File& presetsLibraryFolder)
{
    return presetsLibraryFolder.getChildFile ("." + factoryFolderIn (presetsLibraryFolder).getFileName() + " unpacking");
}

FactoryPresets::Outcome FactoryPresets::install (DataFolderSetup::EmbeddedFile archive, const juce::File& presetsLibraryFolder,
                                                 const FileWriter& write)
{
    const auto staging = stagingFolder (presetsLibraryFolder);
    const auto factory = factoryFolderIn (presetsLibraryFolder);

    if (! exists (staging) && ! needUnpacking (factory))
        return Outcome::nothingToDo;

    const LibraryLock lock (presetsLibraryFolder);

    if (lock.heldByAnother())
        return Outcome::nothingToDo;   // that start finishes the unpack, or leaves it to the next one

    if (! lock.isHeld() || ! RawEntries::remove (bytesOf (staging)))
        return Outcome::failed;

    if (! needUnpacking (factory))
        return Outcome::nothingToDo;

    return unpack (archive, presetsLibraryFolder, write) ? Outcome::unpacked : Outcome::failed;
}

bool FactoryPresets::needUnpacking (const juce::File& factoryFolder)
{
    // A folder's link count is two plus its sub-folders on most file systems: more than two
    // answers without a listing. Otherwise only the folder itself is looked through, not its
    // sub-folders; a link to a folder counts, and so does a name that is not UTF-8.
    const auto path = bytesOf (factoryFolder);

    if (struct stat info {}; ::stat (path.c_str(), &info) == 0 && S_ISDIR (info.st_mode) && info.st_nlink > 2)
        return false;

    bool holdsAFolder = false;

    CheckedListing::forEachRawName (path, [&] (const std::string& name)
    {
        struct stat info {};
        holdsAFolder = ::stat ((path + "/" + name).c_str(), &info) == 0 && S_ISDIR (info.st_mode);
        return ! holdsAFolder;
    });

    return ! holdsAFolder;
}

bool FactoryPresets::unpack (DataFolderSetup::EmbeddedFile archive, const juce::File& presetsLibraryFolder, const FileWriter& write)
{
    const auto staging = stagingFolder (presetsLibraryFolder);
    const auto factory = factoryFolderIn (presetsLibraryFolder);
    const auto staged = staging.getChildFile (factory.getFileName());

    // The files must be on the disk before the rename makes them the factory presets.
    const bool done = archive.data != nullptr
                   && RawEntries::remove (bytesOf (staging))
                   && staged.createDirectory().wasOk()
                   && carryOver (factory, staged)
                   && extract (archive, staging, write)
                   && AtomicFile::syncFileSystemOf (staging)
                   && putInPlace (staged, factory);

    RawEntries::remove (bytesOf (staging));
    return done;
}
