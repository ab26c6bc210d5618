/*
 * Hands each notice to the newest listener, the one with the highest token, or keeps it while
 * nobody listens.
 */
#include "PendingNotices.h"
#include <utility>

void PendingNotices::tell (const juce::String& title, const juce::String& text)
{
    if (listeners.empty())
        kept.push_back ({ title, text });
    else
        listeners.rbegin()->second (title, text);
}

int PendingNotices::listen (Listener listener)
{
    const auto token = nextToken++;
    listeners.emplace (token, std::move (listener));

    // The kept list is emptied before the first call, so a listener may tell new notices
    // meanwhile.
    for (const auto& notice : std::exchange (kept, {}))
        tell (notice.title, notice.text);

    return token;
}

void PendingNotices::stopListening (int token)
{
    listeners.erase (token);
}
