#pragma once

#include <juce_core/juce_core.h>

/** An advisory lock (flock) on one entry, held for as long as the object lives, that holds
    across processes and that the kernel lets go when the process that holds it dies, so a
    killed program never leaves the others waiting. Each object opens the entry on its own, so
    two threads of one process take turns as two processes do. */
class AdvisoryLock
{
public:
    enum class Wait { untilHeld, never };

    /** Locks the folder itself: for work inside it that only one program may do at a time. */
    static AdvisoryLock onFolder (const juce::File& folder, Wait wait);

    /** Locks the lock file beside a file that several programs read, merge and write back
        ("<name>.lock", created when missing and left in place, since removing it would let two
        programs lock two different files). */
    static AdvisoryLock besideFile (const juce::File& sharedFile, Wait wait);

    AdvisoryLock (AdvisoryLock&& other) noexcept;
    ~AdvisoryLock();

    bool isHeld() const noexcept              { return held; }
    /** The entry could be opened but another holder has it (only when not waiting). */
    bool heldByAnother() const noexcept       { return descriptor >= 0 && ! held; }

    /** The name of the lock file beside a shared file. */
    static juce::File lockFileBeside (const juce::File& sharedFile);

private:
    AdvisoryLock (int openedDescriptor, Wait wait);

    int descriptor;
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE (AdvisoryLock)
};
