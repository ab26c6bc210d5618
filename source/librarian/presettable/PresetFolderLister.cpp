/*
 * Passes folder listings between the message thread and a listing thread through three places
 * guarded by one lock: the waiting request, the ready listing and the rows thrown away. A request
 * replaces the one still waiting and wakes run, which reads the folder and gives the listing to
 * finish; an async update then lands it on the message thread. The request's number is compared
 * during the read, after it and again before landing, so a listing overtaken on its way is
 * dropped.
 */
#include "PresetFolderLister.h"

namespace
{
    // Long enough for the thread to see a stop between two files of any folder.
    constexpr int stopTimeoutMs = 4000;
}

PresetFolderLister::Reading PresetFolderLister::Reading::telling (UnlistedNames* toTell)
{
    return { [toTell] (const juce::File& folder, const PresetFolderRows::Query& query,
                       const PresetFolderListing::Abandoned& abandoned)
             {
                 return PresetFolderRows::list (folder, query, abandoned, toTell);
             }, {} };
}

PresetFolderLister::PresetFolderLister (Landed whenLanded, Reading readingToUse)
    : juce::Thread ("preset listing"), landed (std::move (whenLanded)), reading (std::move (readingToUse))
{
    jassert (reading.listFolder != nullptr);
    startThread (juce::Thread::Priority::normal);
}

PresetFolderLister::~PresetFolderLister()
{
    signalThreadShouldExit();
    // run waits without a timeout, so the exit flag alone would leave an idle thread asleep.
    requestArrived.signal();
    stopThread (stopTimeoutMs);
    // Comes after the thread has stopped, as finish could otherwise trigger another update.
    cancelPendingUpdate();
}

void PresetFolderLister::request (const juce::File& folder, const PresetFolderRows::Query& query)
{
    {
        const std::lock_guard<std::mutex> held (lock);
        waiting = Request { ++requestedNumber, folder, query };
    }

    requestArrived.signal();
}

void PresetFolderLister::throwAway (PresetFolderRows::Listing&& listing)
{
    {
        const std::lock_guard<std::mutex> held (lock);
        thrownAway.push_back (std::move (listing));
    }

    requestArrived.signal();
}

void PresetFolderLister::freeThrownAway()
{
    // Declared before the lock guard and so destroyed after it: the rows are freed once the lock
    // is released.
    std::vector<PresetFolderRows::Listing> freed;
    const std::lock_guard<std::mutex> held (lock);
    freed.swap (thrownAway);
}

void PresetFolderLister::run()
{
    while (! threadShouldExit())
    {
        requestArrived.wait (-1);
        freeThrownAway();

        while (auto request = takeRequest())
        {
            const auto number = request->number;
            auto listing = reading.listFolder (request->folder, request->query, [this, number]
            {
                return threadShouldExit() || requestedNumber.load() != number;
            });

            if (requestedNumber.load() == number && ! threadShouldExit())
                finish (number, std::move (listing));
        }
    }
}

std::optional<PresetFolderLister::Request> PresetFolderLister::takeRequest()
{
    const std::lock_guard<std::mutex> held (lock);
    auto taken = std::move (waiting);
    // A moved-from optional still holds a value; without the reset, run would take the emptied
    // request again.
    waiting.reset();
    return taken;
}

void PresetFolderLister::finish (juce::uint64 number, PresetFolderRows::Listing&& listing)
{
    {
        const std::lock_guard<std::mutex> held (lock);
        ready.emplace (number, std::move (listing));
    }

    triggerAsyncUpdate();

    if (reading.listingRead != nullptr)
        reading.listingRead();
}

void PresetFolderLister::handleAsyncUpdate()
{
    landReady();
}

void PresetFolderLister::landReady()
{
    std::optional<std::pair<juce::uint64, PresetFolderRows::Listing>> taken;
    {
        const std::lock_guard<std::mutex> held (lock);
        taken = std::move (ready);
        ready.reset();
    }

    if (! taken)
        return;

    // If request 2 was made while listing 1 waited here, 1 differs from 2 and listing 1 goes back
    // to the thread to be freed.
    if (taken->first != requestedNumber.load())
        return throwAway (std::move (taken->second));

    landedNumber = taken->first;
    const auto folder = taken->second.folder;
    landed (std::move (taken->second));

    if (reading.listingLanded != nullptr)
        reading.listingLanded (folder);
}
