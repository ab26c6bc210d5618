#include "UnlistedNames.h"
#include <juce_events/juce_events.h>
#include <map>
#include <mutex>
#include <set>

namespace
{
    struct Register
    {
        std::mutex lock;
        std::map<int, UnlistedNames::Listener> listeners;
        std::set<juce::String> reported;
        juce::StringArray waiting;
        int nextToken = 1;
    };

    Register& theRegister()
    {
        static Register instance;
        return instance;
    }

    /** Tells the first listener, if any is still there once the message thread runs. */
    void tellOnMessageThread (const juce::StringArray& folders)
    {
        juce::MessageManager::callAsync ([folders]
        {
            UnlistedNames::Listener listener;
            {
                auto& r = theRegister();
                std::lock_guard<std::mutex> held (r.lock);

                if (r.listeners.empty())
                {
                    r.waiting.addArray (folders);
                    return;
                }

                listener = r.listeners.begin()->second;
            }

            for (const auto& folder : folders)
                listener (juce::File (folder));
        });
    }
}

void UnlistedNames::report (const juce::File& folder)
{
    auto& r = theRegister();
    std::lock_guard<std::mutex> held (r.lock);

    if (! r.reported.insert (folder.getFullPathName()).second)
        return;

    if (r.listeners.empty())
        r.waiting.add (folder.getFullPathName());
    else
        tellOnMessageThread ({ folder.getFullPathName() });
}

int UnlistedNames::addListener (Listener listener)
{
    auto& r = theRegister();
    std::lock_guard<std::mutex> held (r.lock);
    const auto token = r.nextToken++;
    r.listeners.emplace (token, std::move (listener));

    if (! r.waiting.isEmpty())
    {
        tellOnMessageThread (r.waiting);
        r.waiting.clear();
    }

    return token;
}

void UnlistedNames::removeListener (int token)
{
    auto& r = theRegister();
    std::lock_guard<std::mutex> held (r.lock);
    r.listeners.erase (token);
}

void UnlistedNames::forgetToldFolders()
{
    auto& r = theRegister();
    std::lock_guard<std::mutex> held (r.lock);
    r.reported.clear();
    r.waiting.clear();
}
