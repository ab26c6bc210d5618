#pragma once

#include <juce_events/juce_events.h>
#include <functional>

/** SIGTERM and SIGINT end the program the way its close button does, so the window's place
    and size are stored and the instrument is marked disconnected; by default the first
    kills the process and the second only sets a flag nobody reads.

    The signals are blocked in every thread and read from a descriptor on the message thread,
    so no code runs inside a signal handler. */
class QuitSignals
{
public:
    /** Must run before any thread starts, so every thread inherits the blocked signals. */
    static void blockInEveryThread();

    /** onQuit runs on the message thread for each signal that arrives. */
    explicit QuitSignals (std::function<void()> onQuit);
    ~QuitSignals();

private:
    void readSignals();

    std::function<void()> onQuit;
    int descriptor = -1;

    JUCE_DECLARE_NON_COPYABLE (QuitSignals)
};
