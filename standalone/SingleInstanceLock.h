#pragma once

#include <juce_core/juce_core.h>

/** One running standalone program per user. The lock is a file in the user's private
    folder held with an advisory lock: the system drops it when the process ends however it
    ends, and another user, whose private folder is another one, is never kept out. */
class SingleInstanceLock
{
public:
    static constexpr const char* fileName = "Quillatern 52 Editor Standalone.lock";

    /** Takes the lock at once or not at all. */
    explicit SingleInstanceLock (const juce::File& lockFile = defaultFile());
    ~SingleInstanceLock();

    /** True when another process of this user holds the lock. When no lock file could be
        opened at all the program runs anyway: refusing to start would help nobody. */
    bool heldByAnotherProcess() const noexcept   { return busy; }

    /** The lock file inside the user's private folder; a default File when there is none. */
    static juce::File defaultFile();

private:
    int descriptor = -1;
    bool busy = false;

    JUCE_DECLARE_NON_COPYABLE (SingleInstanceLock)
};
