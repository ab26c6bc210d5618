#pragma once

#include <juce_events/juce_events.h>
#include "ChooserFilter.h"
#include "ChooserFolderRows.h"
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

/** Lists the folders a file chooser browses on a thread of its own, so that a folder of any
    size never holds up the message thread (where a host's windows and the plug-in's share
    it). Each request is numbered; a newer one abandons an older one still being read, and
    only the listing of the newest request lands, on the message thread. The thread lists
    and sorts and touches no component. */
class ChooserFolderLister : private juce::Thread,
                            private juce::AsyncUpdater
{
public:
    /** The rows, and the row of the entry the request named (-1 when none is there). */
    using Landed = std::function<void (ChooserFolderRows&&, int rowToHighlight)>;

    /** `landed` is called on the message thread with each listing that is still wanted;
        names that are not UTF-8 are told to `toTell` (if any). */
    ChooserFolderLister (const ChooserFilter& filter, UnlistedNames* toTell, Landed landed);
    ~ChooserFolderLister() override;

    /** Asks for `folder` to be listed, its entry `nameToHighlight` found among its rows
        (message thread only). */
    void request (const juce::File& folder, const juce::String& nameToHighlight);

    /** A request whose listing has not landed yet. */
    bool isListing() const noexcept   { return landedNumber != requestedNumber.load(); }

    /** Rows no longer shown are freed on the listing thread: a hundred thousand of them
        take longer than a frame. */
    void throwAway (ChooserFolderRows&&);

private:
    /** Tests see when a listing has been posted and not yet taken by the message thread. */
    friend struct ChooserFolderListerTestAccess;

    struct Listed
    {
        juce::uint64 number;
        ChooserFolderRows rows;
        int rowToHighlight;
    };

    struct Request
    {
        juce::File folder;
        juce::String nameToHighlight;
    };

    void run() override;
    void handleAsyncUpdate() override;
    bool isAbandoned (juce::uint64 number) const;

    const ChooserFilter filter;
    UnlistedNames* const toTell;
    const Landed landed;
    std::atomic<juce::uint64> requestedNumber { 0 };
    juce::uint64 landedNumber = 0;

    std::mutex lock;
    std::optional<Request> waiting;
    std::optional<Listed> ready;
    std::vector<ChooserFolderRows> thrownAway;
    juce::WaitableEvent requestArrived;

    JUCE_DECLARE_NON_COPYABLE (ChooserFolderLister)
};
