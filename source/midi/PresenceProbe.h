#pragma once

#include <juce_events/juce_events.h>
#include <atomic>
#include <functional>

/** The standalone program's look for an open plug-in editor, done on a worker thread: the
    framework's pipe connect retries for 200 ms and a write to a pipe nobody reads waits
    for its time-out, which would freeze the interface on every poll.

    A look goes through every endpoint of the presence pipe, connects and sends a message
    without data; the first endpoint that takes it ends the look, and onEditorFound then
    runs on the message thread. Endpoints whose owner has ended are skipped unopened. */
class PresenceProbe : private juce::Thread, private juce::AsyncUpdater
{
public:
    static constexpr int writeTimeoutMilliseconds = 50;

    explicit PresenceProbe (std::function<void()> onEditorFound);
    ~PresenceProbe() override;

    /** Starts one look, unless one is still under way; returns at once. */
    void poll();

    /** One look on the calling thread: true when an editor took the message. */
    static bool anEditorAnswers();

private:
    void run() override;
    void handleAsyncUpdate() override;
    static bool endpointAnswers (const juce::String& endpointPath);

    std::function<void()> onEditorFound;
    std::atomic<bool> lookRequested { false };

    JUCE_DECLARE_NON_COPYABLE (PresenceProbe)
};
