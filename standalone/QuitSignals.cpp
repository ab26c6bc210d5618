/*
 * Receives quit signals as data from a descriptor. Blocking and reading use the same set, because
 * a signal left unblocked would take its default action instead of waiting to be read.
 */
#include "QuitSignals.h"
#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace
{
    sigset_t quitSignals()
    {
        sigset_t set;
        sigemptyset (&set);
        sigaddset (&set, SIGTERM);
        sigaddset (&set, SIGINT);
        return set;
    }
}

void QuitSignals::blockInEveryThread()
{
    const auto set = quitSignals();
    ::pthread_sigmask (SIG_BLOCK, &set, nullptr);
}

QuitSignals::QuitSignals (std::function<void()> quit) : onQuit (std::move (quit))
{
    const auto set = quitSignals();
    descriptor = ::signalfd (-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);

    if (descriptor >= 0)
        juce::LinuxEventLoop::registerFdCallback (descriptor, [this] (int) { readSignals(); });
}

QuitSignals::~QuitSignals()
{
    if (descriptor < 0)
        return;

    juce::LinuxEventLoop::unregisterFdCallback (descriptor);
    ::close (descriptor);
}

void QuitSignals::readSignals()
{
    signalfd_siginfo info;

    // Reads until nothing is waiting; the descriptor is non-blocking, so the last read fails
    // instead of stalling the message thread.
    while (::read (descriptor, &info, sizeof (info)) == (ssize_t) sizeof (info))
        if (onQuit != nullptr)
            onQuit();
}
