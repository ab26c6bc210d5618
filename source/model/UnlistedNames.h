#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include <memory>

/** Where listings tell of folders holding names that are not UTF-8 and so were left out; each
    processor has one, so each instance tells its own page. A folder is told once in the
    registry's life, to its first listener (at once, or when one registers), always on the
    message thread; listings may report from any thread. */
class UnlistedNames
{
public:
    using Listener = std::function<void (const juce::File& folder)>;

    UnlistedNames();
    ~UnlistedNames();

    /** Called by a listing that left names out of `folder`. */
    void report (const juce::File& folder);

    /** Registers a listener; the token takes it off again. Folders reported before any
        listener was there are told to the first one. */
    int addListener (Listener);
    void removeListener (int token);

private:
    struct Register;
    /** Shared with the calls on their way to the message thread, which find it gone when
        the registry went first. */
    std::shared_ptr<Register> state;
};
