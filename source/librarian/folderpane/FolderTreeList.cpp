#include "FolderTreeList.h"
#include "CheckedListing.h"
#include <algorithm>
#include <set>
#include <utility>

namespace
{
    using Node = FolderTreeList::Node;
    using Visited = std::set<std::pair<juce::uint64, juce::uint64>>;

    void readInto (Node& node, Visited& onThePath)
    {
        const auto listing = CheckedListing::of (node.folder);

        for (const auto& entry : listing.getEntries())
        {
            if (entry.kind != CheckedListing::Kind::folder || entry.name.startsWithChar ('.'))
                continue;

            const auto identity = std::make_pair (entry.device, entry.inode);

            if (! onThePath.insert (identity).second)
                continue;

            Node child { listing.fileOf (entry), {} };
            readInto (child, onThePath);
            node.children.push_back (std::move (child));
            onThePath.erase (identity);
        }

        std::sort (node.children.begin(), node.children.end(), [] (const Node& a, const Node& b)
        {
            return a.folder.getFileName().compareNatural (b.folder.getFileName()) < 0;
        });
    }
}

FolderTreeList::FolderTreeList (juce::TimeSliceThread& t) : thread (t)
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

FolderTreeList::Node FolderTreeList::read (const juce::File& root)
{
    Node node { root, {} };
    Visited onThePath;
    readInto (node, onThePath);
    return node;
}

int FolderTreeList::useTimeSlice()
{
    juce::File folder;
    int round = 0;
    {
        std::lock_guard<std::mutex> held (lock);

        if (readRound == wantedRound)
            return -1;

        folder = folderToRead;
        round = wantedRound;
    }

    auto node = read (folder);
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
