#include "WriterLeftoverSweep.h"
#include "CheckedListing.h"
#include "DataFolder.h"
#include "NamedEntry.h"
#include "WriterLeftovers.h"
#include <map>
#include <mutex>
#include <set>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
    /** Deeper than any library is made; a chain of folders deeper still is not walked to its end. */
    constexpr int maximumLibraryDepth = 64;

    void removeIfOld (const juce::File& leftover)
    {
        if (leftover.getLastModificationTime() < juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1))
            leftover.deleteFile();
    }

    /** The sweeps of this process: the ones running, by their data folder, and the data
        folders swept to their end. */
    struct Sweeps
    {
        std::mutex lock;
        std::map<juce::String, std::weak_ptr<WriterLeftoverSweep>> running;
        std::set<juce::String> finished;

        static Sweeps& get()
        {
            static Sweeps sweeps;
            return sweeps;
        }
    };
}

std::shared_ptr<WriterLeftoverSweep> WriterLeftoverSweep::startOnce (const juce::File& dataFolder, const juce::StringArray& lastUsedFolders,
                                                                     const FolderCalls& libraryCalls)
{
    auto& sweeps = Sweeps::get();
    const std::lock_guard<std::mutex> hold (sweeps.lock);
    const auto key = dataFolder.getFullPathName();

    if (sweeps.finished.count (key) != 0)
        return nullptr;

    if (auto running = sweeps.running[key].lock())
        return running;

    std::shared_ptr<WriterLeftoverSweep> sweep (new WriterLeftoverSweep (dataFolder, lastUsedFolders, libraryCalls));
    sweeps.running[key] = sweep;
    sweep->startThread (juce::Thread::Priority::background);
    return sweep;
}

WriterLeftoverSweep::WriterLeftoverSweep (const juce::File& folder, const juce::StringArray& lastUsed, const FolderCalls& calls)
    : juce::Thread (threadName), dataFolder (folder), lastUsedFolders (lastUsed), libraryCalls (calls)
{
}

WriterLeftoverSweep::~WriterLeftoverSweep()
{
    stopThread (-1);
}

bool WriterLeftoverSweep::waitUntilFinished (int timeoutMilliseconds) const
{
    return waitForThreadToExit (timeoutMilliseconds);
}

void WriterLeftoverSweep::run()
{
    // The framework leaves a thread of normal scheduling at its default share: this one yields.
    ::setpriority (PRIO_PROCESS, (id_t) ::syscall (SYS_gettid), 19);

    removeLeftoversIn (dataFolder);
    removeLeftoversIn (DataFolder::hardwareBank (dataFolder));
    removeLeftoversBelow (DataFolder::presetsLibrary (dataFolder), maximumLibraryDepth);

    for (const auto& folder : lastUsedFolders)
        removeLeftoversIn (juce::File (folder));

    if (threadShouldExit())
        return;

    auto& sweeps = Sweeps::get();
    const std::lock_guard<std::mutex> hold (sweeps.lock);
    sweeps.finished.insert (dataFolder.getFullPathName());
}

void WriterLeftoverSweep::removeLeftoversIn (const juce::File& folder)
{
    if (threadShouldExit())
        return;

    for (const auto& name : WriterLeftovers::namesIn (folder))
    {
        if (threadShouldExit())
            return;

        removeIfOld (NamedEntry::in (folder, name));
    }
}

void WriterLeftoverSweep::removeLeftoversBelow (const juce::File& folder, int depthLeft)
{
    // Asked to stop, it opens no other folder: the last processor waits for it on the host's thread.
    if (threadShouldExit())
        return;

    juce::Array<juce::File> folders;

    // Entry by entry, so that the last processor to go never waits for a large folder's listing.
    CheckedListing::forEachName (folder, [&] (int folderDescriptor, const char* name)
    {
        const auto entry = CheckedListing::entryAt (folderDescriptor, name);

        if (! entry.isLink && entry.kind == CheckedListing::Kind::file && WriterLeftovers::isLeftoverName (name))
            removeIfOld (NamedEntry::in (folder, entry.name));
        else if (! entry.isLink && entry.kind == CheckedListing::Kind::folder && depthLeft > 0)
            folders.add (NamedEntry::in (folder, entry.name));

        return ! threadShouldExit();
    }, nullptr, libraryCalls);

    for (const auto& below : folders)
        removeLeftoversBelow (below, depthLeft - 1);
}
