#pragma once

#include <juce_core/juce_core.h>
#include <sys/types.h>

/** A program started from an argument vector, never through a shell, that gets standard
    input, output and error (all on /dev/null) and no other descriptor of its parent.
    A plug-in lives inside a host: whatever the host has open (its files, devices, sockets)
    must not stay open in a helper that may outlive the plug-in. */
class ChildProgram
{
public:
    ChildProgram() = default;
    /** Ends the program and collects it, when it is still running, so no zombie stays. */
    ~ChildProgram();

    /** Starts arguments[0] (a full path, not looked up in PATH) with the rest as its
        arguments. False when it could not be started. */
    bool start (const juce::StringArray& arguments);

    pid_t getProcessId() const noexcept   { return processId; }

    /** Whether the program has ended, waiting up to this long for it; true when none runs. */
    bool waitForExit (int millisecondsToWait);

    void kill();

private:
    bool collect (bool wait);

    pid_t processId = -1;

    JUCE_DECLARE_NON_COPYABLE (ChildProgram)
};
