#pragma once

#include <juce_events/juce_events.h>
#include <functional>

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

/** Runs the message loop of the test thread for a while, so timers and posted messages fire.
    (The product keeps modal loops off, so the framework's own loop runner is not built.) */
inline void pumpMessagesFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** Runs the message loop until the condition holds, checking it after every message, so a
    state that lasts a moment is seen. Returns the milliseconds that took, or -1 when the
    condition still does not hold at the deadline. */
inline int pumpMessagesUntil (const std::function<bool()>& condition, int deadlineMilliseconds = 10000)
{
    const auto start = juce::Time::getMillisecondCounter();

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() - start > (juce::uint32) deadlineMilliseconds)
            return -1;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return (int) (juce::Time::getMillisecondCounter() - start);
}

/** Delivers the messages already posted, and those they post in turn, until none is left,
    without waiting for any timer; a loop that keeps posting is cut off after `most`. */
inline void deliverPostedMessages (int most = 100000)
{
    while (--most >= 0 && juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}
