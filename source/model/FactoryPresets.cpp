#include "FactoryPresets.h"
#include "AdvisoryLock.h"
#include "AtomicFile.h"
#include "CheckedListing.h"
#include "DataFolder.h"
#include "NoReplaceRename.h"
#include "RawEntries.h"
#include <cerrno>
#include <sys/stat.h>

namespace
{
    std::string bytesOf (const juce::File& file)   { return file.getFullPathName().toStdString(); }

    juce::File factoryFolderIn (const juce::File& presetsLibraryFolder)
    {
        return DataFolder::factoryPresets (presetsLibraryFolder.getParentDirectory());
    }

    using Step = FactoryPresets::Step;

    /** One unpack, taking its steps as `steps` says; one that ends it stops there and then,
        tidying nothing, as a kill would. */
    class Unpacking
    {
    public:
        Unpacking (DataFolderSetup::EmbeddedFile archiveToUnpack, const juce::File& presetsLibraryFolder,
                   const FactoryPresets::Steps& stepsToTake)
            : archive (archiveToUnpack),
              staging (FactoryPresets::stagingFolder (presetsLibraryFolder)),
              factory (factoryFolderIn (presetsLibraryFolder)),
              staged (staging.getChildFile (factory.getFileName())),
              steps (stepsToTake)
        {
        }

        bool run()
        {
            if (archive.data == nullptr)
                return false;

            if (! stage())
            {
                if (! stopped)
                    RawEntries::remove (bytesOf (staging));

                return false;
            }

            // Cut short from here on, the staging folder stays: it tells the next start to add
            // what is still missing.
            return putInPlace() && at (Step::removeStagingFolder) && RawEntries::remove (bytesOf (staging));
        }

    private:
        const DataFolderSetup::EmbeddedFile archive;
        const juce::File staging, factory, staged;
        const FactoryPresets::Steps& steps;
        bool stopped = false;

        bool at (Step step)
        {
            stopped = ! steps.goOn (step);
            return ! stopped;
        }

        /** The files must be on the disk before a rename makes them factory presets. */
        bool stage()
        {
            return at (Step::removeLeftover) && RawEntries::remove (bytesOf (staging))
                && at (Step::createStagingFolder) && staged.createDirectory().wasOk()
                && extract()
                && at (Step::syncToDisk) && AtomicFile::syncFileSystemOf (staging);
        }

        bool extract()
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

                if (isTakenInFactory (target))
                    continue;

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
                    || ! at (Step::writeFile) || ! steps.write (target, bytes.getData(), bytes.getSize()))
                    return false;
            }

            return true;
        }

        /** True for an entry that would go into a sub-folder or file the factory folder holds
            already: that is the user's, or one an earlier start put in place whole. */
        bool isTakenInFactory (const juce::File& target) const
        {
            if (! target.isAChildOf (staged))
                return false;

            auto topmost = target;

            while (topmost.getParentDirectory() != staged)
                topmost = topmost.getParentDirectory();

            return RenameCalls::entryExists (factory.getChildFile (topmost.getFileName()));
        }

        /** Into no factory folder the staged one goes whole; into one that is there, each staged
            entry goes on its own, and a name taken meanwhile keeps what it holds. */
        bool putInPlace()
        {
            if (! RenameCalls::entryExists (factory))
            {
                if (! at (Step::moveIntoPlace))
                    return false;

                if (NoReplaceRename::rename (staged, factory, steps.renames))
                    return true;

                if (errno != EEXIST)
                    return false;
            }

            const auto names = CheckedListing::rawNamesOf (bytesOf (staged));

            if (! names)
                return false;

            for (const auto& name : *names)
            {
                if (! at (Step::moveIntoPlace))
                    return false;

                const auto entryName = juce::String::fromUTF8 (name.data(), (int) name.size());

                if (! NoReplaceRename::rename (staged.getChildFile (entryName), factory.getChildFile (entryName), steps.renames)
                    && errno != EEXIST)
                    return false;
            }

            return true;
        }
    };
}

bool FactoryPresets::writeWithoutWaiting (const juce::File& target, const void* data, size_t size)
{
    return AtomicFile::write (target, data, size, AtomicFile::Sync::later);
}

juce::File FactoryPresets::stagingFolder (const juce::File& presetsLibraryFolder)
{
    return presetsLibraryFolder.getChildFile ("." + factoryFolderIn (presetsLibraryFolder).getFileName() + " unpacking");
}

FactoryPresets::Outcome FactoryPresets::install (DataFolderSetup::EmbeddedFile archive, const juce::File& presetsLibraryFolder)
{
    return install (archive, presetsLibraryFolder, Steps());
}

FactoryPresets::Outcome FactoryPresets::install (DataFolderSetup::EmbeddedFile archive, const juce::File& presetsLibraryFolder,
                                                 const Steps& steps)
{
    const auto staging = stagingFolder (presetsLibraryFolder);
    const auto factory = factoryFolderIn (presetsLibraryFolder);

    if (! RenameCalls::entryExists (staging) && ! needUnpacking (factory))
        return Outcome::nothingToDo;

    // Two programs starting at once (the standalone and a host) never stage into one folder together.
    const auto lock = AdvisoryLock::onFolder (presetsLibraryFolder, AdvisoryLock::Wait::never);

    if (lock.heldByAnother())
        return Outcome::nothingToDo;   // that start finishes the unpack, or leaves it to the next one

    if (! lock.isHeld())
        return Outcome::failed;

    // Looked at again under the lock: another start may have finished the unpack meanwhile.
    if (! RenameCalls::entryExists (staging) && ! needUnpacking (factory))
        return Outcome::nothingToDo;

    return unpack (archive, presetsLibraryFolder, steps) ? Outcome::unpacked : Outcome::failed;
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

bool FactoryPresets::unpack (DataFolderSetup::EmbeddedFile archive, const juce::File& presetsLibraryFolder)
{
    return unpack (archive, presetsLibraryFolder, Steps());
}

bool FactoryPresets::unpack (DataFolderSetup::EmbeddedFile archive, const juce::File& presetsLibraryFolder, const Steps& steps)
{
    return Unpacking (archive, presetsLibraryFolder, steps).run();
}
