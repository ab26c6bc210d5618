#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include <map>
#include <vector>

/** Notices for a page that may not be open when they arise (work a closed page left behind
    ends later): each is told once, to the page that listens at the time, or kept until one
    listens. A processor keeps one for its pages through a shared pointer, so that work which
    ends after the processor has gone finds it gone. Message thread only. */
class PendingNotices
{
public:
    using Listener = std::function<void (const juce::String& title, const juce::String& text)>;

    /** Told to the listener at once, or kept for the next one. */
    void tell (const juce::String& title, const juce::String& text);

    /** The notices kept so far are told to it first, in the order they came; the token takes
        it off again. A later listener takes the place of an earlier one until it goes. */
    int listen (Listener);
    void stopListening (int token);

private:
    struct Notice
    {
        juce::String title, text;
    };

    std::map<int, Listener> listeners;
    std::vector<Notice> kept;
    int nextToken = 1;
};
