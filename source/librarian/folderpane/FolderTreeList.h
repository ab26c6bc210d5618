#pragma once

#include <juce_events/juce_events.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class UnlistedNames;

/** The library's folders as the folder pane shows them, read on the pane's background thread
    through CheckedListing (the framework's directory list reads names through an iterator
    that names which are not UTF-8 make write past its buffer). Hidden folders are left out,
    a link to a folder counts as a folder, and a folder met again below itself (a link loop)
    is not read twice, nor is the library met again below itself. The whole tree is read at once and taken over on the message thread,
    where listeners hear of it. */
class FolderTreeList : public juce::ChangeBroadcaster,
                       private juce::TimeSliceClient,
                       private juce::AsyncUpdater
{
public:
    struct Node
    {
        juce::File folder;
        /** In natural order of their names, case ignored. */
        std::vector<Node> children;
    };

    /** Called on the reading thread each time it finds nothing (more) to read, just before it
        goes idle: the very moment at which a refresh must still be read. */
    using NothingToRead = std::function<void()>;

    /** A folder holding names that are not UTF-8 is told to `toTell`, if given; the reading
        thread tells `onNothingToRead`, if given, each time it goes idle. */
    explicit FolderTreeList (juce::TimeSliceThread& thread, UnlistedNames* toTell = nullptr,
                             NothingToRead onNothingToRead = {});
    ~FolderTreeList() override;

    /** Reads `root` and its folders afresh. */
    void setDirectory (const juce::File& root);
    /** Reads the folders again, to show what is on disk now. */
    void refresh();

    const juce::File& getDirectory() const noexcept   { return rootFolder; }
    /** The folders last read; message thread only. */
    const Node& getRoot() const noexcept               { return tree; }
    /** True from a refresh until its reading has been taken over. */
    bool isStillLoading() const noexcept               { return loading; }

    /** Reads the folders below `root` now, on whatever thread calls it. */
    static Node read (const juce::File& root, UnlistedNames* toTell = nullptr);

    /** How long the reading thread waits before it looks again when there is nothing to
        read; a refresh wakes it at once. */
    static constexpr int idleMs = 100;

private:
    int useTimeSlice() override;
    void handleAsyncUpdate() override;

    juce::TimeSliceThread& thread;
    UnlistedNames* const unlistedNames;
    const NothingToRead onNothingToRead;
    juce::File rootFolder;
    Node tree;
    bool loading = false;

    std::mutex lock;
    juce::File folderToRead;
    int wantedRound = 0, readRound = 0;
    std::optional<Node> readTree;
};
