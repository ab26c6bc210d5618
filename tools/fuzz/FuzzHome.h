#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

/** A fresh HOME for a fuzzer's process, made before the framework starts so that nothing
    resolves the real user's folders. The harness that uses it lives to the end of the
    process, so the folder is removed when the process exits; a crash leaves it behind,
    with whatever the input wrote into it, for a look. */
namespace FuzzHome
{
    inline std::string& folder()
    {
        static std::string path;
        return path;
    }

    inline void make (const char* prefix)
    {
        folder() = std::string ("/tmp/") + prefix + "XXXXXX";

        if (mkdtemp (folder().data()) == nullptr)
            std::abort();

        setenv ("HOME", folder().c_str(), 1);
        unsetenv ("XDG_CONFIG_HOME");
        std::atexit ([] { std::error_code ignored; std::filesystem::remove_all (folder(), ignored); });
    }
}
