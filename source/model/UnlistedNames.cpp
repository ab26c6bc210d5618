/*
 * Keeps the listeners, the folders told so far and the folders still waiting in one block behind a
 * mutex, so that a report from any thread can reach a listener on the message thread. With a
 * listener registered a report is posted at once; without one it is parked, and the next
 * addListener posts the whole backlog. Posted calls hold the block only weakly, so the registry
 * may be destroyed while they are under way.
 */
#include "UnlistedNames.h"
#include <juce_events/juce_events.h>
#include <map>
#include <mutex>
#include <set>

struct UnlistedNames::Register
{
    std::mutex lock;
    std::map<int, Listener> listeners;
    std::set<juce::String> reported;
    juce::StringArray waiting;
    int nextToken = 1;
};

namespace
{
    /** Tells the first listener, if the registry and a listener are still there once the
        message thread runs. */
    template <typename Register>
    void tellOnMessageThread (const std::shared_ptr<Register>& state, const juce::StringArray& folders)
    {
        juce::MessageManager::callAsync ([weak = std::weak_ptr<Register> (state), folders]
        {
            const auto r = weak.lock();

            if (r == nullptr)
                return;

            UnlistedNames::Listener listener;
            {
                std::lock_guard<std::mutex> held (r->lock);

                if (r->listeners.empty())
                {
                    // The last listener left after the posting. The folders wait again, since
                    // report refuses a folder it has already seen.
                    r->waiting.addArray (folders);
                    return;
                }

                // The lowest token is the earliest listener still registered. It is copied and
                // called after the mutex is released, so it may add or remove listeners without a
                // deadlock.
                listener = r->listeners.begin()->second;
            }

            for (const auto& folder : folders)
                listener (juce::File (folder));
        });
    }
}

UnlistedNames::UnlistedNames() : state (std::make_shared<Register>()) {}

UnlistedNames::~UnlistedNames() = default;

void UnlistedNames::report (const juce::File& folder)
{
    std::lock_guard<std::mutex> held (state->lock);

    if (! state->reported.insert (folder.getFullPathName()).second)
        return;

    if (state->listeners.empty())
        state->waiting.add (folder.getFullPathName());
    else
        tellOnMessageThread (state, { folder.getFullPathName() });
}

int UnlistedNames::addListener (Listener listener)
{
    std::lock_guard<std::mutex> held (state->lock);
    const auto token = state->nextToken++;
    state->listeners.emplace (token, std::move (listener));

    if (! state->waiting.isEmpty())
    {
        tellOnMessageThread (state, state->waiting);
        state->waiting.clear();
    }

    return token;
}

void UnlistedNames::removeListener (int token)
{
    std::lock_guard<std::mutex> held (state->lock);
    state->listeners.erase (token);
}
