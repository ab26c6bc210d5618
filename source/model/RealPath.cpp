/*
 * Resolves a path through its links, by realpath where the entry exists and link by link where it
 * does not. ofWhereItLeads tries of first; only when that fails does it read one link per round,
 * resolving the folder part again each time, until it meets a name with nothing behind it.
 */
#include "RealPath.h"
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
    constexpr int mostLinksFollowed = 40;   // as the system itself follows them

    std::optional<std::string> realPathOf (const std::string& path)
    {
        // Given a null buffer, realpath allocates the result with malloc, so it must be released
        // with free.
        const std::unique_ptr<char, decltype (&std::free)> resolved (::realpath (path.c_str(), nullptr), &std::free);
        return resolved == nullptr ? std::nullopt : std::optional<std::string> (resolved.get());
    }
}

std::optional<juce::File> RealPath::of (const juce::File& entry)
{
    const auto resolved = realPathOf (entry.getFullPathName().toStdString());
    return resolved ? std::optional<juce::File> (juce::File (juce::String::fromUTF8 (resolved->c_str()))) : std::nullopt;
}

std::optional<juce::File> RealPath::ofWhereItLeads (const juce::File& entry)
{
    if (const auto existing = of (entry))
        return existing;

    // Each link's text is read from the real folder the link lies in, as the system reads it.
    auto path = entry.getFullPathName().toStdString();

    // The bound is inclusive: 40 rounds can each follow a link, and one more is needed to find the
    // missing name.
    for (int link = 0; link <= mostLinksFollowed; ++link)
    {
        const auto slash = path.find_last_of ('/');
        const auto name = path.substr (slash + 1);
        const auto folder = realPathOf (slash == 0 ? "/" : path.substr (0, slash));

        if (slash == std::string::npos || ! folder || name.empty() || name == "." || name == "..")
            return std::nullopt;

        const auto here = (*folder == "/" ? "" : *folder) + "/" + name;
        char text[PATH_MAX];
        const auto length = ::readlink (here.c_str(), text, sizeof (text));

        // ENOENT means the folder is real and the name is free, which is the answer. Other errors,
        // such as EINVAL for an entry that is no link, give nothing.
        if (length < 0)
            return errno == ENOENT ? std::optional<juce::File> (juce::File (juce::String::fromUTF8 (here.c_str()))) : std::nullopt;

        const std::string target (text, (size_t) length);
        // A link in /a that reads ../c/d becomes /a/../c/d, and the next round resolves its folder
        // part.
        path = target.front() == '/' ? target : *folder + "/" + target;
    }

    return std::nullopt;
}
