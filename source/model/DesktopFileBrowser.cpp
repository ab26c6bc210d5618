#include "DesktopFileBrowser.h"
#include <string>
#include <sys/wait.h>
#include <vector>
#include <unistd.h>

extern char** environ;

namespace
{
    /** Starts the program detached from this process: a child starts it and ends at once, so
        the program belongs to the system, and this process neither waits for it nor leaves a
        finished child behind. Between fork and exec only calls safe there are made. */
    bool startDetached (const juce::File& program, const juce::StringArray& arguments)
    {
        std::vector<std::string> strings { program.getFullPathName().toStdString() };

        for (const auto& argument : arguments)
            strings.push_back (argument.toStdString());

        std::vector<char*> argv;

        for (auto& s : strings)
            argv.push_back (s.data());

        argv.push_back (nullptr);

        const auto child = ::fork();

        if (child == 0)
        {
            ::setsid();

            if (::fork() == 0)
            {
                ::execve (argv[0], argv.data(), environ);
                ::_exit (127);
            }

            ::_exit (0);
        }

        if (child < 0)
            return false;

        int status = 0;
        return ::waitpid (child, &status, 0) == child && WIFEXITED (status) && WEXITSTATUS (status) == 0;
    }
}

juce::File DesktopFileBrowser::findOnSearchPath (const juce::String& programName)
{
    const auto searchPath = juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin");

    for (const auto& folder : juce::StringArray::fromTokens (searchPath, ":", ""))
    {
        if (! juce::File::isAbsolutePath (folder))
            continue;

        const auto candidate = juce::File (folder).getChildFile (programName);

        if (candidate.existsAsFile() && ::access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return candidate;
    }

    return {};
}

bool DesktopFileBrowser::reveal (const juce::File& item)
{
    const auto folder = item.isDirectory() ? item : item.getParentDirectory();
    const auto opener = findOnSearchPath ("xdg-open");

    if (! folder.isDirectory() || opener == juce::File())
        return false;

    return startDetached (opener, { folder.getFullPathName() });
}
