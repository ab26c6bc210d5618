#pragma once

#include <juce_events/juce_events.h>
#include <atomic>

/** Tells whether the calling thread is the message thread without the framework's own check,
    which locks a mutex: the host's audio thread asks for every parameter change, and must
    never wait there. The message thread is learnt on the message thread itself (when the
    processor is made there, and at every tick of its timer), so a host that moves its message
    thread is followed within a tick. Until then the new one counts as another thread, which is
    safe: what it changes waits for that tick, as the audio thread's changes do. */
class MessageThreadWatch
{
public:
    MessageThreadWatch() noexcept
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            noteMessageThread();
    }

    /** Call on the message thread only (a timer callback, for one). */
    void noteMessageThread() noexcept   { messageThread = juce::Thread::getCurrentThreadId(); }

    /** Any thread; never locks or allocates. */
    bool isMessageThread() const noexcept
    {
        return messageThread.load() == juce::Thread::getCurrentThreadId();
    }

private:
    std::atomic<juce::Thread::ThreadID> messageThread { nullptr };

    JUCE_DECLARE_NON_COPYABLE (MessageThreadWatch)
};
