#pragma once

#include <juce_events/juce_events.h>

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
