#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

/** A fresh HOME and no XDG override, set before anything resolves a user folder, so a
    benchmark never touches the real user's data folder. Returns the new folder. */
inline std::string isolateHome (const char* prefix)
{
    std::string pattern = std::string ("/tmp/") + prefix + "-XXXXXX";

    if (mkdtemp (pattern.data()) == nullptr)
    {
        std::perror ("mkdtemp");
        std::exit (1);
    }

    setenv ("HOME", pattern.c_str(), 1);
    unsetenv ("XDG_CONFIG_HOME");
    return pattern;
}
