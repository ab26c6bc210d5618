#include "ChooserFolderLister.h"

namespace
{
    // Long enough for the thread to see the stop between two names, or to end a sort.
    constexpr int stopTimeoutMs = 4000;
}

ChooserFolderLister::ChooserFolderLister (const ChooserFilter& filterToUse, UnlistedNames* namesToTell, Landed whenLanded)
    : juce::Thread ("chooser listing"), filter (filterToUse), toTell (namesToTell), landed (std::move (whenLanded))
{
    startThread (juce::Thread::Priority::normal);
}

ChooserFolderLister::~ChooserFolderLister()
{
    signalThreadShouldExit();
    requestArrived.signal();
    stopThread (stopTimeoutMs);
    cancelPendingUpdate();
}

void ChooserFolderLister::request (const juce::File& folder, const juce::String& nameToHighlight)
{
    {
        const std::lock_guard<std::mutex> held (lock);
        waiting = Request { folder, nameToHighlight };
        ++requestedNumber;
    }

    requestArrived.signal();
}

void ChooserFolderLister::throwAway (ChooserFolderRows&& rows)
{
    {
        const std::lock_guard<std::mutex> held (lock);
        thrownAway.push_back (std::move (rows));
    }

    requestArrived.signal();
}

bool ChooserFolderLister::isAbandoned (juce::uint64 number) const
{
    return threadShouldExit() || requestedNumber.load() != number;
}

void ChooserFolderLister::run()
{
    while (! threadShouldExit())
    {
        requestArrived.wait (-1);
        {
            std::vector<ChooserFolderRows> freed;
            const std::lock_guard<std::mutex> held (lock);
            freed.swap (thrownAway);
        }

        for (;;)
        {
            std::optional<Request> request;
            juce::uint64 number = 0;
            {
                const std::lock_guard<std::mutex> held (lock);
                request.swap (waiting);
                number = requestedNumber.load();
            }

            if (! request.has_value())
                break;

            auto rows = ChooserFolderRows::of (request->folder, filter, toTell, [this, number] { return isAbandoned (number); });

            if (isAbandoned (number))
                continue;

            // Found here too: a search through every row of a large folder takes a while.
            const auto row = rows.indexOf (request->nameToHighlight);
            {
                const std::lock_guard<std::mutex> held (lock);
                ready = Listed { number, std::move (rows), row };
            }

            triggerAsyncUpdate();
        }
    }

    // Rows thrown away as the chooser closed are freed here too, not by the message thread.
    std::vector<ChooserFolderRows> freed;
    const std::lock_guard<std::mutex> held (lock);
    freed.swap (thrownAway);
}

void ChooserFolderLister::handleAsyncUpdate()
{
    std::optional<Listed> taken;
    {
        const std::lock_guard<std::mutex> held (lock);
        taken.swap (ready);
    }

    if (! taken.has_value())
        return;

    // A listing read for a folder the chooser has already left is dropped.
    if (taken->number != requestedNumber.load())
        return throwAway (std::move (taken->rows));

    landedNumber = taken->number;
    landed (std::move (taken->rows), taken->rowToHighlight);
}
