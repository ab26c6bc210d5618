#pragma once

#include <juce_events/juce_events.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>
#include "PresetFolderRows.h"

/** Lists preset folders for the preset table on a thread of its own, so that a folder of
    any size never holds up the message thread. Each request is numbered; a newer one
    abandons an older one still being read, and only the listing of the newest request ever
    lands, on the message thread. The thread reads files and builds rows and touches no
    component. */
class PresetFolderLister : private juce::Thread,
                           private juce::AsyncUpdater
{
public:
    using Landed = std::function<void (PresetFolderRows::Listing&&)>;
    using ListFolder = std::function<PresetFolderRows::Listing (const juce::File&, const PresetFolderRows::Query&,
                                                                const PresetFolderListing::Abandoned&)>;

    /** How the listing thread reads a folder, and whom it tells when a listing waits to land
        and when one has landed. By default it reads with PresetFolderRows::list (telling no one
        of names left out) and tells no one. A test counts the files a listing visits, holds the
        message loop until a listing is read and still unlanded, or sees every listing land. */
    struct Reading
    {
        ListFolder listFolder;
        /** On the listing thread, once a listing is read and waits to land. */
        std::function<void()> listingRead;
        /** On the message thread, just after a listing of `folder` has landed. */
        std::function<void (const juce::File& folder)> listingLanded = {};

        /** Reads with PresetFolderRows::list, telling `toTell` (if any) of names left out. */
        static Reading telling (UnlistedNames* toTell);
    };

    /** `landed` is called on the message thread with each listing that is still wanted. */
    PresetFolderLister (Landed landed, Reading reading = Reading::telling (nullptr));
    ~PresetFolderLister() override;

    /** Asks for `folder` to be listed for the query (message thread only). */
    void request (const juce::File& folder, const PresetFolderRows::Query& query);

    /** A request whose listing has not landed yet. */
    bool isListing() const noexcept   { return landedNumber != requestedNumber.load(); }

    /** Rows no longer shown are freed on the listing thread: ten thousand of them take
        longer than a frame. */
    void throwAway (PresetFolderRows::Listing&&);

private:
    struct Request
    {
        juce::uint64 number;
        juce::File folder;
        PresetFolderRows::Query query;
    };

    void run() override;
    void handleAsyncUpdate() override;
    std::optional<Request> takeRequest();
    void finish (juce::uint64 number, PresetFolderRows::Listing&&);
    void freeThrownAway();
    /** Lands the ready listing when it answers the newest request, drops it otherwise. */
    void landReady();

    const Landed landed;
    const Reading reading;
    std::atomic<juce::uint64> requestedNumber { 0 };
    juce::uint64 landedNumber = 0;

    std::mutex lock;
    std::optional<Request> waiting;
    std::optional<std::pair<juce::uint64, PresetFolderRows::Listing>> ready;
    std::vector<PresetFolderRows::Listing> thrownAway;
    juce::WaitableEvent requestArrived;
};
