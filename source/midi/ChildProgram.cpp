#include "ChildProgram.h"
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace
{
    /** Standard input, output and error on /dev/null, and every other descriptor closed. */
    struct OnlyStandardDescriptors
    {
        OnlyStandardDescriptors()
        {
            posix_spawn_file_actions_init (&actions);
            posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
            posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_adddup2 (&actions, 1, 2);
            posix_spawn_file_actions_addclosefrom_np (&actions, 3);
        }

        ~OnlyStandardDescriptors()   { posix_spawn_file_actions_destroy (&actions); }

        posix_spawn_file_actions_t actions;
    };

    /** No signal blocked: the standalone program blocks the quit signals in all of its threads
        to take them from its own loop, and a child must not inherit that and outlive a kill. */
    struct NoBlockedSignals
    {
        NoBlockedSignals()
        {
            sigset_t none;
            sigemptyset (&none);
            posix_spawnattr_init (&attributes);
            posix_spawnattr_setsigmask (&attributes, &none);
            posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK);
        }

        ~NoBlockedSignals()   { posix_spawnattr_destroy (&attributes); }

        posix_spawnattr_t attributes;
    };
}

ChildProgram::~ChildProgram()
{
    kill();
}

bool ChildProgram::start (const juce::StringArray& arguments)
{
    if (processId > 0 || arguments.isEmpty() || ! juce::File::isAbsolutePath (arguments[0]))
        return false;

    std::vector<std::string> storage;

    for (const auto& argument : arguments)
        storage.push_back (argument.toStdString());

    std::vector<char*> argv;

    for (auto& argument : storage)
        argv.push_back (argument.data());

    argv.push_back (nullptr);

    OnlyStandardDescriptors descriptors;
    NoBlockedSignals signals;
    pid_t started = -1;

    if (posix_spawn (&started, argv[0], &descriptors.actions, &signals.attributes, argv.data(), environ) != 0)
        return false;

    processId = started;
    return true;
}

bool ChildProgram::waitForExit (int millisecondsToWait)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, millisecondsToWait);

    for (;;)
    {
        if (collect (false))
            return true;

        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        juce::Thread::sleep (5);
    }
}

void ChildProgram::kill()
{
    if (processId > 0 && ! collect (false))
    {
        ::kill (processId, SIGKILL);
        collect (true);
    }
}

bool ChildProgram::collect (bool wait)
{
    if (processId <= 0)
        return true;

    int status = 0;
    pid_t result;

    do
        result = ::waitpid (processId, &status, wait ? 0 : WNOHANG);
    while (result < 0 && errno == EINTR);

    if (result == 0)
        return false;

    // Ended, or (ECHILD) no longer ours to wait for: either way nothing runs under this id.
    processId = -1;
    return true;
}
