#include "LinkMove.h"
#include "RealPath.h"
#include <cerrno>
#include <unistd.h>

namespace
{
    /** The names that lead from the folder `from` to the folder `to`, both real paths. */
    juce::StringArray wayBetween (const juce::File& from, const juce::File& to)
    {
        const auto fromNames = juce::StringArray::fromTokens (from.getFullPathName(), "/", {});
        const auto toNames = juce::StringArray::fromTokens (to.getFullPathName(), "/", {});
        int common = 0;

        while (common < fromNames.size() && common < toNames.size() && fromNames[common] == toNames[common])
            ++common;

        juce::StringArray way;

        for (int i = common; i < fromNames.size(); ++i)
            way.add ("..");

        for (int i = common; i < toNames.size(); ++i)
            way.add (toNames[i]);

        return way;
    }
}

std::optional<juce::String> LinkMove::textAt (const juce::File& link, const juce::File& target)
{
    if (! link.isSymbolicLink())
        return std::nullopt;

    const auto text = link.getNativeLinkedTarget();
    const auto from = RealPath::of (link.getParentDirectory());
    const auto to = RealPath::of (target.getParentDirectory());

    if (text.isEmpty() || text.startsWithChar ('/') || ! from || ! to || *from == *to)
        return std::nullopt;

    // The folder of the link's last name, found as the system finds it from where the link
    // really lies (a "../" after a linked folder goes up from where that folder leads); the
    // last name itself stays as it is written, so a link to a link still leads to that link.
    const auto lastName = text.fromLastOccurrenceOf ("/", false, false);
    const auto folderText = text.containsChar ('/') ? text.upToLastOccurrenceOf ("/", true, false) : juce::String ("./");
    const auto destination = RealPath::of (juce::File::createFileWithoutCheckingPath (from->getFullPathName() + "/" + folderText));

    if (! destination || lastName.isEmpty() || lastName == "." || lastName == "..")
        return std::nullopt;

    auto way = wayBetween (*to, *destination);
    way.add (lastName);
    return way.joinIntoString ("/");
}

bool LinkMove::move (const juce::File& link, const juce::File& target, const juce::String& text)
{
    if (::symlink (text.toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return false;

    if (::unlink (link.getFullPathName().toRawUTF8()) == 0)
        return true;

    const auto error = errno;
    ::unlink (target.getFullPathName().toRawUTF8());
    errno = error;
    return false;
}
