#include "PrivatePipeFolder.h"
#include "PipeConnection.h"
#include <sys/stat.h>
#include <cstdlib>
#include <unistd.h>

PrivatePipeFolder::PrivatePipeFolder()
{
    juce::Array<juce::File> parents;

    if (const auto* runtime = std::getenv ("XDG_RUNTIME_DIR"); runtime != nullptr && juce::File::isAbsolutePath (runtime))
        if (isPrivate (juce::File (runtime)))
            parents.add (juce::File (runtime));

    parents.add (juce::File::getSpecialLocation (juce::File::tempDirectory));
    parents.add (juce::File ("/tmp"));

    for (const auto& parent : parents)
    {
        const auto candidate = makeUniqueFolderIn (parent);
        sockaddr_un address;

        if (candidate == juce::File())
            continue;

        if (PipeConnection::makeAddress (candidate.getChildFile (pipeName), address))
        {
            folder = candidate;
            return;
        }

        candidate.deleteRecursively();
    }
}

PrivatePipeFolder::~PrivatePipeFolder()
{
    if (exists())
        folder.deleteRecursively();
}

bool PrivatePipeFolder::isPrivate (const juce::File& candidate)
{
    struct stat info;

    return ::lstat (candidate.getFullPathName().toRawUTF8(), &info) == 0
        && S_ISDIR (info.st_mode)
        && info.st_uid == ::geteuid()
        && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

juce::File PrivatePipeFolder::makeUniqueFolderIn (const juce::File& parent)
{
    // mkdtemp makes the folder itself, with mode 0700, under a name nobody held before.
    juce::String pattern = parent.getChildFile ("qln52-pipe-XXXXXX").getFullPathName();
    juce::HeapBlock<char> path (pattern.getNumBytesAsUTF8() + 1);
    pattern.copyToUTF8 (path, pattern.getNumBytesAsUTF8() + 1);

    if (::mkdtemp (path) == nullptr)
        return {};

    return juce::File (juce::String::fromUTF8 (path));
}
