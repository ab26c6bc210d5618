#include "FolderTreeList.h"
#include "CheckedListing.h"
#include <algorithm>
#include <set>
#include <utility>
#include <sys/stat.h>

namespace
{
    using Node = FolderTreeList::Node;
    using Identity = std::pair<juce::uint64, juce::uint64>;
    using Visited = std::set<Identity>;

    /** Device and inode of what `folder` leads to, as the listing gives them for its entries. */
    std::optional<Identity> identityOf (const juce::File& folder)
    {
        struct stat info {};

        if (::stat (folder.getFullPathName().toRawUTF8(), &info) != 0)
            return std::nullopt;

        return Identity { (juce::uint64) info.st_dev, (juce::uint64) info.st_ino };
    }

    void readInto (Node& node, Visited& onThePath, UnlistedNames* toTell)
    {
        const auto listing = CheckedListing::of (node.folder, toTell);

        for (const auto& entry : listing.getEntries())
        {
            if (entry.kind != CheckedListing::Kind::folder || entry.name.startsWithChar ('.'))
                continue;

            const auto identity = std::make_pair (entry.device, entry.inode);

            if (! onThePath.insert (identity).second)
                continue;

            Node child { listing.fileOf (entry), {} };
            readInto (child, onThePath, toTell);
            node.children.push_back (std::move (child));
            onThePath.erase (identity);
        }

        std::sort (node.children.begin(), node.children.end(), [] (const Node& a, const Node& b)
        {
            return a.folder.getFileName().compareNatural (b.folder.getFileName()) < 0;
        });
    }
}

FolderTreeList::FolderTreeList (juce::TimeSliceThread& t, UnlistedNames* toTell, NothingToRead nothingToRead)
    : thread (t), unlistedNames (toTell), onNothingToRead (std::move (nothingToRead))
{
}

FolderTreeList::~FolderTreeList()
{
    thread.removeTimeSliceClient (this);
    cancelPendingUpdate();
}

void FolderTreeList::setDirectory (const juce::File& root)
{
    rootFolder = root;
    refresh();
}

void FolderTreeList::refresh()
{
    {
        std::lock_guard<std::mutex> held (lock);
        folderToRead = rootFolder;
        ++wantedRound;
    }

    loading = true;
    thread.addTimeSliceClient (this);
}

FolderTreeList::Node FolderTreeList::read (const juce::File& root, UnlistedNames* toTell)
{
    Node node { root, {} };
    Visited onThePath;

    // A link inside the library to the library itself ("loop -> .", "Leads/up -> ..") is a
    // loop like any other: the library is the first folder on every path.
    if (const auto rootIdentity = identityOf (root))
        onThePath.insert (*rootIdentity);

    readInto (node, onThePath, toTell);
    return node;
}

int FolderTreeList::useTimeSlice()
{
    juce::File folder;
    int round = 0;
    bool nothingToRead = false;
    {
        std::lock_guard<std::mutex> held (lock);
        folder = folderToRead;
        round = wantedRound;
        nothingToRead = readRound == wantedRound;
    }

    // The client stays on the thread when idle rather than being dropped (-1): a refresh
    // arriving between this look and the drop would find it still listed, add nothing, and
    // never be read. Here it is read at the next look at the latest.
    if (nothingToRead)
    {
        if (onNothingToRead != nullptr)
            onNothingToRead();

        return idleMs;
    }

    auto node = read (folder, unlistedNames);
    {
        std::lock_guard<std::mutex> held (lock);
        readTree = std::move (node);
        readRound = round;
    }

    triggerAsyncUpdate();
    return 0;
}

void FolderTreeList::handleAsyncUpdate()
{
    {
        std::lock_guard<std::mutex> held (lock);

        if (! readTree.has_value())
            return;

        tree = std::move (*readTree);
        readTree.reset();
        loading = readRound != wantedRound;
    }

    sendSynchronousChangeMessage();
}
