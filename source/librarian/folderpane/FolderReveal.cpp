#include "FolderReveal.h"
#include <sys/wait.h>
#include <unistd.h>

bool FolderReveal::show (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;

    const std::string path = folder.getFullPathName().toStdString();
    const auto child = ::fork();

    if (child < 0)
        return false;

    if (child == 0)
    {
        // The grandchild runs the opener; the child ends at once, so nothing is left to reap.
        ::setsid();

        if (::fork() == 0)
        {
            const char* const argv[] = { "xdg-open", path.c_str(), nullptr };
            ::execvp (argv[0], const_cast<char* const*> (argv));
        }

        ::_exit (0);
    }

    int status = 0;
    ::waitpid (child, &status, 0);
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
